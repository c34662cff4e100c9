// One raw line to PackBits: literals of up to 128 bytes, runs of 2 to 128.
#pragma once
#include "core/packbits/cip_tzpackbitsbase.h"

class TZPackBitsEncoder : public TZPackBitsBase {
 public:
  static constexpr int32_t kOutputFailed = -2;

  class DataOutStream {
   public:
    virtual bool write(uint8_t byte) = 0;
    virtual ~DataOutStream() = default;
    // Several bytes at once; by default a byte at a time.
    virtual bool write(const uint8_t* data, uint32_t n) {
      for (uint32_t i = 0; i < n; ++i)
        if (!write(data[i])) return false;
      return true;
    }
  };

  // Status -1 for a null stream or a byte count of 0.
  TZPackBitsEncoder(DataOutStream* output, uint32_t byte_count);
  void reset() override;
  ~TZPackBitsEncoder() override = default;

  // Codes byte_count bytes of line; nothing is written between lines.
  bool encode(const uint8_t* line);

 private:
  bool literal(const uint8_t* data, uint32_t n);

  uint32_t byte_count_ = 0;
  DataOutStream* output_ = nullptr;
};
