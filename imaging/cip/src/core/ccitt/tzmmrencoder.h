// T.6 (MMR) encoding: each line coded two-dimensionally against the line above.
#pragma once
#include "core/ccitt/tzccittencoder.h"
#include "core/ccitt/tzccittoption.h"

class TZMMREncoder : public TZCCITTEncoder {
 public:
  TZMMREncoder(DataOutStream* stream, uint32_t width, uint32_t height, const TZMMROption* option,
               TZCCITTAllocator* allocator, ErrorHandler* handler);

 protected:
  bool encode_line() override;

 private:
  TZMMROption option_;
};
