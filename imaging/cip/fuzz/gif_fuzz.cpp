// Feeds arbitrary bytes to the GIF reader: the blocks before the first image,
// its LZW data and the interlace reordering.
#include "core/gif/source/cip_gifinfo.h"
#include "core/gif/source/cip_readgif.h"
#include "fuzz_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz_format::run<cip::CIP_GIFInfo, cip::CIP_ReadGIF>(data, size);
}
