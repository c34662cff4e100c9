// PackBits to raw rows. A run or literal may cross the end of a row; its tail
// waits in the carry and opens the next row.
#pragma once
#include "core/packbits/cip_tzpackbitsbase.h"

class TZPackBitsDecoder : public TZPackBitsBase {
 public:
  // Where the coded bytes come from.
  class DataInStream {
   public:
    virtual bool read(uint8_t* byte) = 0;
    virtual bool read(uint8_t* dest, uint32_t n) = 0;
    virtual ~DataInStream() = default;
  };

  TZPackBitsDecoder(uint32_t row_bytes, DataInStream* input) : row_bytes_(row_bytes), input_(input) {}
  void reset() override;
  ~TZPackBitsDecoder() override = default;

  // Fills out with one row of row_bytes bytes.
  bool decode_row(uint8_t* out);

 private:
  uint32_t row_bytes_;
  DataInStream* input_;
  uint8_t carry_[128] = {};
  uint8_t carry_pos_ = 0;
  uint8_t carry_len_ = 0;
};
