// Feeds arbitrary bytes to the headerless DIB reader: info header, masks, colour table and every line.
#include "core/dib/source/cip_dibinfo.h"
#include "core/dib/source/cip_readdib.h"
#include "fuzz_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz_format::run<cip::CIP_DIBInfo, cip::CIP_ReadDIB>(data, size);
}
