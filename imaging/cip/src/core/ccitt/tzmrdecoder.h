// T.4 two-dimensional (MR) decoding: EOL and tag bit before every line.
#pragma once
#include "core/ccitt/tzccittdecoder.h"
#include "core/ccitt/tzccittoption.h"

class TZMRDecoder : public TZCCITTDecoder {
 public:
  TZMRDecoder(DataInStream* stream, uint32_t width, uint32_t height, const TZMROption* option,
              TZCCITTAllocator* allocator, ErrorHandler* handler);

 protected:
  bool decode_line() override;

 private:
  TZMROption option_;
};
