// A stored non-device block of any bytes: checked and taken apart without
// reading or writing past either side.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "NonDev.h"
#include "psmem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return 0;
  std::vector<BYTE> block(data, data + size);  // exact size: overreads are caught
  std::vector<BYTE> payload(NONDEV_PAYLOAD_MAX);
  BYTE* fax = nullptr;
  for (bool askFax : {false, true}) {
    NonDev_ParseBlock(block.data(), static_cast<DWORD>(block.size()), askFax ? &fax : nullptr, payload.data());
    if (fax) psmem_memfree(fax, __FILE__, __LINE__);
    fax = nullptr;
  }
  return 0;
}
