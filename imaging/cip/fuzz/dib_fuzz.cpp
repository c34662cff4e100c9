// Feeds arbitrary bytes to the headerless DIB reader: info header, masks, colour table and every line.
#include "core/dib/source/cip_dibinfo.h"
#include "core/dib/source/cip_readdib.h"
#include "fuzz_format.h"

// Images of up to 1 MB: a file cut short still yields every line (as zeros),
// one step a line, so larger sizes only slow the run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz_format::run<cip::CIP_DIBInfo, cip::CIP_ReadDIB>(data, size, uint64_t{1} << 20);
}
