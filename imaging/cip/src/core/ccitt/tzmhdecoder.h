// T.4 one-dimensional (MH) decoding, with or without an EOL before every line.
#pragma once
#include "core/ccitt/tzccittdecoder.h"
#include "core/ccitt/tzccittoption.h"

class TZMHDecoder : public TZCCITTDecoder {
 public:
  TZMHDecoder(DataInStream* stream, uint32_t width, uint32_t height, const TZMHOption* option,
              TZCCITTAllocator* allocator, ErrorHandler* handler);

 protected:
  bool decode_line() override;

 private:
  TZMHOption option_;
};
