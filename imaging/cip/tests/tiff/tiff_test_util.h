// Builds small TIFF files byte by byte for the TIFF tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tiff_test {

struct Entry {
  uint16_t tag;
  uint16_t type;
  // Values at the type's width; a rational takes two (numerator, denominator).
  std::vector<uint64_t> values;
  // When set, written as the count instead of the number of values.
  int64_t count = -1;
  // When set, written as the value field instead of the values' offset.
  int64_t offset = -1;
};

uint32_t type_size(uint16_t type);

class TiffBytes {
 public:
  explicit TiffBytes(bool big_endian = false) : big_(big_endian) {}
  // The header, pointing at the first directory added.
  TiffBytes& header(uint32_t first_ifd = 8);
  // A directory at the current end; its out-of-line values follow it.
  // Answers the directory's offset.
  uint32_t directory(const std::vector<Entry>& entries, uint32_t next = 0);
  void put16(size_t at, uint16_t v);
  void put32(size_t at, uint32_t v);
  void append(size_t n, uint8_t fill = 0) { bytes.insert(bytes.end(), n, fill); }
  std::vector<uint8_t> bytes;

 private:
  void put(size_t at, uint64_t v, uint32_t width);
  bool big_;
};

// A baseline page: 1-bit or 8-bit gray, one strip of data after the directory.
std::vector<Entry> gray_page(uint32_t width, uint32_t height, uint16_t bits = 8);

std::string temp_path(const std::string& name);

// Runs a shell command; answers its standard output, errors gets its standard error.
std::string run_command(const std::string& command, std::string* errors);

// Descriptors this process has open (counted in /proc/self/fd).
size_t open_descriptors();

std::vector<uint8_t> read_file(const std::string& path);

}  // namespace tiff_test
