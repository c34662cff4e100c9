// Feeds arbitrary bytes to the MR decoder.
#include "core/ccitt/tzmrdecoder.h"
#include "ccitt_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return ccitt_fuzz::run<TZMRDecoder, TZMROption, false>(data, size);
}
