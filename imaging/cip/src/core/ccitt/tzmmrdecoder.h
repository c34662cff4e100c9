// T.6 (MMR) decoding: two-dimensional lines back to back, no EOLs.
#pragma once
#include "core/ccitt/tzccittdecoder.h"
#include "core/ccitt/tzccittoption.h"

class TZMMRDecoder : public TZCCITTDecoder {
 public:
  TZMMRDecoder(DataInStream* stream, uint32_t width, uint32_t height, const TZMMROption* option,
              TZCCITTAllocator* allocator, ErrorHandler* handler);

 protected:
  bool decode_line() override;

 private:
  TZMMROption option_;
};
