// Feeds arbitrary bytes to the multi-picture reader: pages 0 to 3, each
// engine read to its end.
#include "core/mpf/source/cip_readmpf.h"
#include "jpeg_family_reader.h"

using namespace cip;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (uint32_t page = 0; page < 4; ++page)
    jpeg_family_run(data, size, [&](CIP_ManagerImpl<>& m, CIP_ByteArrayInputStorage* in) {
      jpeg_family_drain(CIP_ReadMPF(&m).engine(in, page));
    });
  return 0;
}
