// Turns the runs of one line back into a packed 1-bit line.
#pragma once
#include "core/tzrle/tzrle.h"

namespace cip {

class TZRLEDecoder : public TZRLE {
 public:
  class DataInStream {
   public:
    virtual bool read(uint32_t* value) = 0;
    virtual ~DataInStream() = default;
  };

  // Status -1 for a null stream or a width below 1.
  TZRLEDecoder(DataInStream* input, int32_t width);
  ~TZRLEDecoder() override = default;

  // Clears the (width + 7) / 8 bytes of line and sets the pixels of each run;
  // a run reaching the width, or one whose start exceeds its end, is status -3.
  bool decode(uint8_t* line);

  int32_t width() const { return width_; }

 private:
  DataInStream* input_ = nullptr;
  int32_t width_ = 0;
  uint32_t row_bytes_ = 0;
};

}  // namespace cip
