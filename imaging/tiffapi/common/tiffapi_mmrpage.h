// A page file whose MMR data is already what our writer would store for it:
// steps that only carry such a page on copy the data instead of decoding and
// coding the page again, and the bytes written stay the same.
#pragma once
#include <cstdint>
#include <vector>

namespace tiffapi {

struct MMRPage {
  std::vector<uint8_t> data;  // the strip, byte for byte
  uint32_t width = 0;
  uint32_t height = 0;
  bool ink = false;  // a black pixel somewhere
};

// Page 0 of the file when it is one MMR strip in the form our writer uses
// (no T6 options, first bit most significant, 1 = black, one 1-bit sample,
// not tiled) and our MMR encoder codes the image it holds into exactly that
// strip; false (page untouched) for any other page, which keeps the usual path.
bool ReadMMRPage(const char* path, MMRPage& page);

}  // namespace tiffapi
