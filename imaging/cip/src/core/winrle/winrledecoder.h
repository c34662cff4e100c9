// Row decoders of Windows bitmap RLE data: one byte per pixel out, rows in
// stream order. A downward delta carries over into the following rows.
#pragma once
#include <cstdint>

#include "framework/base/cip_limits.h"
#include "framework/buffer/cip_sourcedataprovider.h"

namespace cip {

class WinRLEDecoder {
 public:
  static constexpr uint32_t kDone = 0;
  static constexpr uint32_t kExtraData = 0x40400000u;
  static constexpr uint32_t kInputEnded = 0x10000000u;
  static constexpr uint32_t kBadArgument = 0x80800000u;

  WinRLEDecoder(SourceDataProvider* input, uint32_t row_length) : input_(input), row_length_(row_length) {}
  virtual ~WinRLEDecoder() = default;
  // Decodes one row of row_length bytes into out.
  virtual uint32_t decode_row(uint8_t* out) = 0;

  uint32_t row_length() const { return row_length_; }
  // A row the decoder takes: one byte a pixel, within the page's line limit.
  static constexpr bool row_fits(uint64_t row_length) { return cip_line_fits(row_length); }
  // False when the row length was refused: nothing may be allocated for it.
  bool valid() const { return row_fits(row_length_); }

 protected:
  // The shared row loop; store_run and store_literal differ by depth.
  uint32_t decode(uint8_t* out);
  virtual bool store_run(uint8_t* out, uint64_t x, uint64_t n, uint8_t value) = 0;
  // Reads and stores n literal pixels, pad included; false when input ends.
  virtual bool store_literal(uint8_t* out, uint64_t x, uint64_t n) = 0;
  bool read(uint8_t* byte) {
    if (!input_->next(byte)) return false;
    read_any_ = true;
    return true;
  }

  SourceDataProvider* input_;
  uint32_t row_length_;
  uint32_t carried_column_ = 0;
  uint8_t pending_rows_ = 0;
  bool read_any_ = false;
};

}  // namespace cip
