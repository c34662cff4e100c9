// Feeds arbitrary bytes to the MMR decoder.
#include "core/ccitt/tzmmrdecoder.h"
#include "ccitt_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return ccitt_fuzz::run<TZMMRDecoder, TZMMROption, false>(data, size);
}
