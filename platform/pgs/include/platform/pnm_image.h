// Netpbm images (P1 to P6) as the .pgs script's image command reads them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pel::pgs {

struct PnmImage {
  int width = 0;
  int height = 0;
  int channels = 0;      // 1 gray, 3 RGB
  bool bilevel = false;  // from a bitmap (P1, P4): samples are 0 (black) or 255
  std::vector<uint8_t> samples;  // rows top-down, channels interleaved, 8 bits each
};

// Reads a whole PNM file's bytes; false with the reason in *error. Samples of
// more than 8 bits are scaled to 8.
bool read_pnm(const std::string& bytes, PnmImage* image, std::string* error);

}  // namespace pel::pgs
