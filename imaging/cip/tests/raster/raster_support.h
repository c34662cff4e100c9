// What the raster reader tests share: files made by netpbm in a folder of the
// test's own, netpbm's decode of them to PAM, and reads through the front end.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "codec/decode_test_jobs.h"
#include "core/readraster/cip_readraster.h"
#include "framework/io/cip_bytearrayinputstorage.h"
#include "support/cip_test_temp.h"

namespace raster_support {

inline std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> bytes_of(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// The output of a shell command run in dir, or empty when it fails.
inline std::vector<uint8_t> run_tool(const cip_test::TempDir& dir, const std::string& command) {
  const std::string out = dir.file("tool.out");
  const std::string full = "cd '" + dir.path() + "' && (" + command + ") > '" + out + "' 2>/dev/null";
  if (std::system(full.c_str()) != 0) return {};
  return read_file(out);
}

// A generated picture as a binary PPM (samples 3), PGM (1) or PBM (bits 1).
inline std::vector<uint8_t> make_pnm(int width, int height, int samples, int bits, uint32_t seed = 7) {
  std::string head = bits == 1 ? "P4\n" : samples == 3 ? "P6\n" : "P5\n";
  head += std::to_string(width) + " " + std::to_string(height) + "\n";
  if (bits != 1) head += "255\n";
  std::vector<uint8_t> out = bytes_of(head);
  const uint64_t line = bits == 1 ? uint64_t(width + 7) / 8 : uint64_t(width) * samples;
  for (int y = 0; y < height; ++y)
    for (uint64_t x = 0; x < line; ++x) {
      seed = seed * 1664525u + 1013904223u;
      uint8_t v = static_cast<uint8_t>((seed >> 24) ^ (x * 3 + y));
      if (bits == 1 && x == line - 1 && width % 8) v = static_cast<uint8_t>(v & (0xFF00 >> (width % 8)));
      out.push_back(v);
    }
  return out;
}

// A P6 picture of few colours, so a converter writes a palette or colour
// map: pixel (x, y) takes colour number (x / x_step + y) % count.
template <typename Colour>
std::vector<uint8_t> few_colours(int width, int height, int x_step, int count, Colour colour) {
  std::string head = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  std::vector<uint8_t> out = bytes_of(head);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::array<uint8_t, 3> rgb = colour((x / x_step + y) % count);
      out.insert(out.end(), rgb.begin(), rgb.end());
    }
  return out;
}

// The pixel bytes after a binary PNM header (three values, or two for P4).
inline std::vector<uint8_t> pnm_pixels(const std::vector<uint8_t>& file) {
  int values = (file.size() > 1 && file[1] == '4') ? 2 : 3;
  size_t i = 2;
  while (values > 0 && i < file.size()) {
    while (i < file.size() && std::isspace(file[i])) ++i;
    while (i < file.size() && std::isdigit(file[i])) ++i;
    --values;
  }
  return std::vector<uint8_t>(file.begin() + static_cast<std::ptrdiff_t>(i + 1), file.end());
}

struct Shape {
  uint64_t width = 0, height = 0;
  uint16_t bits = 0, samples = 0;
  const cip::CIP_ColorType* colour = nullptr;
  std::vector<uint8_t> palette;  // 8-bit RGB entries
};

// The file through CIP_ReadRaster with the given list.
inline decode_jobs::Outcome read_raster(const std::vector<uint8_t>& file, std::initializer_list<uint32_t> formats,
                                        Shape* shape = nullptr, uint32_t page = 0) {
  std::vector<uint32_t> ids(formats);
  return decode_jobs::run([&](cip_test::TestManager& m) -> cip::CIP_Engine* {
    auto* in = m.create_initiated<cip::CIP_ByteArrayInputStorage>(static_cast<const void*>(file.data()),
                                                                  static_cast<int64_t>(file.size()));
    if (!in) return nullptr;
    cip::CIP_Engine* e = cip::CIP_ReadRaster(&m, ids.data(), ids.size()).engine(in, page);
    in->destroy();
    if (e && shape)
      *shape = Shape{e->header()->width, e->header()->height, e->header()->bits_per_sample,
                     e->header()->samples_per_pixel, e->header()->color_type(), {}};
    if (e && shape && e->header()->palette().table())
      shape->palette.assign(e->header()->palette().table(),
                            e->header()->palette().table() + e->header()->palette().table_bytes());
    return e;
  });
}

}  // namespace raster_support
