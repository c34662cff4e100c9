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
    // The unread bytes the stream can show in place, so whole runs and
    // literals go without a call per byte; none by default. The decoder
    // passes over what it used with advance (at most what peek showed).
    virtual uint32_t peek(const uint8_t** data) {
      *data = nullptr;
      return 0;
    }
    virtual void advance(uint32_t n) { (void)n; }
  };

  // A row above the page's line limit is refused (status kBadArgument) before
  // the caller allocates it.
  TZPackBitsDecoder(uint64_t row_bytes, DataInStream* input);
  void reset() override;
  ~TZPackBitsDecoder() override = default;

  // Fills out with one row of row_bytes bytes.
  bool decode_row(uint8_t* out);

 private:
  // Decodes whole codes that fit in both the row and data; answers the bytes used.
  uint32_t decode_in_place(uint8_t* out, uint32_t& written, const uint8_t* data, uint32_t available) const;

  uint32_t row_bytes_;
  DataInStream* input_;
  uint8_t carry_[128] = {};
  uint8_t carry_pos_ = 0;
  uint8_t carry_len_ = 0;
};
