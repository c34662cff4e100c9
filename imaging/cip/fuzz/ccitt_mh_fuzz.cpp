// Feeds arbitrary bytes to the MH decoder.
#include "core/ccitt/tzmhdecoder.h"
#include "ccitt_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return ccitt_fuzz::run<TZMHDecoder, TZMHOption, true>(data, size);
}
