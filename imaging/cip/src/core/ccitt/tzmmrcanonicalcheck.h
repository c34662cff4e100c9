// Tells whether T.6 data is exactly what TZMMREncoder writes (default options:
// EOFB, no byte alignment) for the image it decodes to. Such data can be
// passed on as it is where re-encoding the decoded image would give it back.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/ccitt/tzccittdecoder.h"

class TZMMRCanonicalCheck : public TZCCITTDecoder {
 public:
  TZMMRCanonicalCheck(DataInStream* stream, uint32_t width, uint32_t height, TZCCITTAllocator* allocator);

  // Reads the whole stream once: true when every line decodes and is coded as
  // the encoder codes it, and the EOFB and zero bits to the byte end the data.
  bool run();
  // After run(): whether a decoded line had a black pixel.
  bool ink() const { return ink_; }

  // run() on data in memory; ink may be null.
  static bool check(const uint8_t* data, size_t size, uint32_t width, uint32_t height, bool* ink = nullptr);

 protected:
  bool decode_line() override;

 private:
  bool canonical_ = true;
  bool ink_ = false;
};
