// A stored non-device settings block, with and without the direct-fax part.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "NonDev.h"
#include "psmem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<BYTE> payload(NONDEV_PAYLOAD_LIMIT);
  const auto n = static_cast<DWORD>(size);
  NonDev_ParseBlock(data, n, nullptr, payload.data());
  BYTE* fax = nullptr;
  if (NonDev_ParseBlock(data, n, &fax, payload.data()) && fax) psmem_memfree(fax, __FILE__, __LINE__);
  return 0;
}
