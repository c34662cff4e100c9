// BMP RLE4: two 4-bit indices per byte, high nibble first; one index per
// output byte.
#pragma once
#include "core/winrle/winrledecoder.h"

namespace cip {

class WinRLE4Decoder : public WinRLEDecoder {
 public:
  WinRLE4Decoder(SourceDataProvider* input, uint32_t row_length) : WinRLEDecoder(input, row_length) {}
  uint32_t decode_row(uint8_t* out) override { return decode(out); }

 protected:
  bool store_run(uint8_t* out, uint64_t x, uint64_t n, uint8_t value) override;
  bool store_literal(uint8_t* out, uint64_t x, uint64_t n) override;
};

}  // namespace cip
