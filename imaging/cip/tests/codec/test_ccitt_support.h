// Helpers of the CCITT tests: test bitmaps, libtiff as the independent
// coder, and memory streams for the codec classes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/ccitt/tzccittbitreader.h"
#include "core/ccitt/tzccittbitwriter.h"

namespace ccitt_test {

// A packed 1-bit image, 1 = black, rows of (width + 7) / 8 bytes.
struct Bitmap {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> bits;
  size_t row_bytes() const { return (static_cast<size_t>(width) + 7) / 8; }
  const uint8_t* row(uint32_t y) const { return bits.data() + row_bytes() * y; }
};

enum class Pattern { white, black, checker, drawing, noise };
const char* pattern_name(Pattern p);
Bitmap make_bitmap(uint32_t width, uint32_t height, Pattern p, uint32_t seed = 1);

// libtiff schemes.
enum class Scheme { g3_1d, g3_2d, g3_1d_fill, g4 };
const char* scheme_name(Scheme s);

// The raw strips libtiff writes for the bitmap, back to back, with their sizes.
struct Coded {
  std::vector<uint8_t> data;
  std::vector<unsigned int> strip_bytes;
};
Coded tiff_encode(const Bitmap& image, Scheme scheme, uint32_t rows_per_strip);
// libtiff's decoding of coded strips (as tiff_encode gives them) into a bitmap.
Bitmap tiff_decode(const Coded& coded, uint32_t width, uint32_t height, Scheme scheme, uint32_t rows_per_strip);

class MemoryIn : public TZCCITTDataInStream {
 public:
  explicit MemoryIn(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  bool get(uint8_t& byte) override {
    if (pos_ >= bytes_.size()) return false;
    byte = bytes_[pos_++];
    return true;
  }

 private:
  const std::vector<uint8_t>& bytes_;
  size_t pos_ = 0;
};

class MemoryOut : public TZCCITTDataOutStream {
 public:
  bool put(uint8_t byte) override {
    if (bytes.size() >= limit) return false;
    bytes.push_back(byte);
    return true;
  }
  std::vector<uint8_t> bytes;
  size_t limit = SIZE_MAX;
};

// Our MMR coding of the bitmap through the codec class.
std::vector<uint8_t> mmr_encode(const Bitmap& image);

}  // namespace ccitt_test
