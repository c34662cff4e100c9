/*
 * Lays out TIFF files in a growing byte vector and offers small helpers for temporary files, shell
 * commands and descriptor counts. The header call clears the bytes, so it comes first; directories
 * are then appended at the current end. Numeric fields go through put, which applies the byte
 * order chosen at construction.
 */
#include "tiff_test_util.h"

#include "support/cip_test_temp.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace tiff_test {

// A type not listed here, known or unknown, counts as one byte wide.
uint32_t type_size(uint16_t type) {
  switch (type) {
    case 3:
    case 8:
      return 2;
    case 4:
    case 9:
    case 11:
    case 13:
      return 4;
    case 5:
    case 10:
    case 12:
      return 8;
    default:
      return 1;
  }
}

// Grows the vector with zeros when the field ends past it, so fields can be written in any order.
// With at 4, v 8 and width 4, big-endian shifts by 24, 16, 8, 0 and stores 00 00 00 08;
// little-endian stores 08 00 00 00.
void TiffBytes::put(size_t at, uint64_t v, uint32_t width) {
  if (bytes.size() < at + width) bytes.resize(at + width, 0);
  for (uint32_t i = 0; i < width; ++i) {
    uint32_t shift = big_ ? 8 * (width - 1 - i) : 8 * i;
    bytes[at + i] = static_cast<uint8_t>(v >> shift);
  }
}

void TiffBytes::put16(size_t at, uint16_t v) { put(at, v, 2); }
void TiffBytes::put32(size_t at, uint32_t v) { put(at, v, 4); }

TiffBytes& TiffBytes::header(uint32_t first_ifd) {
  bytes.clear();
  bytes.push_back(big_ ? 'M' : 'I');
  bytes.push_back(big_ ? 'M' : 'I');
  put16(2, 42);
  put32(4, first_ifd);
  return *this;
}

uint32_t TiffBytes::directory(const std::vector<Entry>& entries, uint32_t next) {
  // TIFF directories start on an even offset; the returned offset is the one after this pad byte.
  if (bytes.size() & 1) bytes.push_back(0);
  size_t at = bytes.size();
  put16(at, static_cast<uint16_t>(entries.size()));
  size_t data = at + 2 + 12 * entries.size() + 4;
  // Reserves the whole table, next offset included, before any value is placed, so that
  // out-of-line values land behind it.
  bytes.resize(data, 0);
  put32(at + 2 + 12 * entries.size(), next);
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    size_t entry = at + 2 + 12 * i;
    // A rational is written as two 4-byte halves: {300, 1} has width 4 and 8 bytes of data, but a
    // count of 1.
    uint32_t width = e.type == 5 || e.type == 10 ? 4 : e.type == 12 ? 8 : type_size(e.type);
    uint64_t n = e.type == 5 || e.type == 10 ? e.values.size() / 2 : e.values.size();
    put16(entry, e.tag);
    put16(entry + 2, e.type);
    put32(entry + 4, static_cast<uint32_t>(e.count >= 0 ? e.count : static_cast<int64_t>(n)));
    size_t bytes_needed = width * e.values.size();
    size_t target = entry + 8;
    // Up to 4 bytes of values sit in the entry itself, from the first byte of its value field. A
    // forced offset is written as given and the values are left out, even if they would have fit.
    if (bytes_needed > 4 || e.offset >= 0) {
      if (bytes.size() & 1) bytes.push_back(0);
      target = bytes.size();
      put32(entry + 8, static_cast<uint32_t>(e.offset >= 0 ? e.offset : static_cast<int64_t>(target)));
      if (e.offset >= 0) continue;
    }
    for (size_t k = 0; k < e.values.size(); ++k) put(target + k * width, e.values[k], width);
  }
  return static_cast<uint32_t>(at);
}

// Tag 273, the strip offset, is 0 here, so a caller that wants readable pixels sets it once the
// data's place is known.
std::vector<Entry> gray_page(uint32_t width, uint32_t height, uint16_t bits) {
  uint32_t line = (width * bits + 7) / 8;
  return {
      {256, 4, {width}},      {257, 4, {height}}, {258, 3, {bits}},          {259, 3, {1}},
      {262, 3, {1}},          {273, 4, {0}},      {277, 3, {1}},             {278, 4, {height}},
      {279, 4, {line * height}}, {282, 5, {300, 1}}, {283, 5, {300, 1}},     {296, 3, {2}},
  };
}

std::string temp_path(const std::string& name) {
  return cip_test::temp_file(name);
}

// The pipe from popen carries standard output only, so standard error takes a detour through a
// file, read after pclose has waited for the command.
std::string run_command(const std::string& command, std::string* errors) {
  std::string err_path = temp_path("stderr");
  FILE* p = popen((command + " 2>" + err_path).c_str(), "r");
  std::string out;
  char buffer[4096];
  size_t n;
  while (p && (n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  if (p) pclose(p);
  std::ifstream in(err_path);
  errors->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  std::remove(err_path.c_str());
  return out;
}

// The count includes the entries "." and ".." and the descriptor opendir itself holds, so it
// serves to compare two calls. It is 0 where the folder cannot be opened.
size_t open_descriptors() {
  size_t n = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (readdir(d)) ++n;
    closedir(d);
  }
  return n;
}

std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace tiff_test
