// Feeds arbitrary bytes to the PNG reader: detection, header and every line.
#include "core/png/source/cip_pnginfo.h"
#include "core/png/source/cip_readpng.h"
#include "fuzz_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz_format::run<cip::CIP_PNGInfo, cip::CIP_ReadPNG>(data, size);
}
