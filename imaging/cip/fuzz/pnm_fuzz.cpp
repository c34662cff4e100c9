// Feeds arbitrary bytes to the PNM reader: detection, header and every line.
#include "core/pnm/source/cip_pnminfo.h"
#include "core/pnm/source/cip_readpnm.h"
#include "fuzz_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz_format::run<cip::CIP_PNMInfo, cip::CIP_ReadPNM>(data, size);
}
