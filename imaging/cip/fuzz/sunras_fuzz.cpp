// Feeds arbitrary bytes to the Sun raster reader: detection, header and every line.
#include "core/sunras/source/cip_sunrasinfo.h"
#include "core/sunras/source/cip_readsunras.h"
#include "fuzz_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz_format::run<cip::CIP_SunrasInfo, cip::CIP_ReadSunras>(data, size);
}
