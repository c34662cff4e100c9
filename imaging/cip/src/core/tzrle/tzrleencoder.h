// Turns one packed 1-bit line into its runs, written as 32-bit values.
#pragma once
#include "core/tzrle/tzrle.h"

namespace cip {

class TZRLEEncoder : public TZRLE {
 public:
  class DataOutStream {
   public:
    virtual bool write(uint32_t value) = 0;
    virtual ~DataOutStream() = default;
  };

  // Status -1 for a null stream or a width outside 1..0x7FFFFFFF.
  TZRLEEncoder(DataOutStream* output, int32_t width);
  ~TZRLEEncoder() override = default;

  // Writes the runs of the (width + 7) / 8 bytes of line, then the terminator.
  bool encode(const uint8_t* line);

  int32_t width() const { return width_; }

 private:
  bool close_run();
  void take(uint32_t start, uint32_t length);

  DataOutStream* output_ = nullptr;
  int32_t width_ = 0;
  uint32_t row_bytes_ = 0;
  uint32_t last_mask_ = 0;  // byte-reversed, applies to a little-endian load
  bool open_ = false;
  uint32_t start_ = 0;
  uint32_t end_ = 0;
  bool failed_ = false;
};

}  // namespace cip
