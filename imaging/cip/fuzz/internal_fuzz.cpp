// Feeds arbitrary bytes to the library's own container reader: header,
// palette table and the stored data, big-endian run-length streams converted.
#include "core/internal/source/cip_internalinfo.h"
#include "core/internal/source/cip_readinternal.h"
#include "fuzz_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz_format::run<cip::CIP_InternalInfo, cip::CIP_ReadInternal>(data, size);
}
