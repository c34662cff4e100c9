// The Base64 decoder on arbitrary text: the size it asks for is the size it
// writes, and nothing is written past it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "DmaBlob.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<char> text(data, data + size);
  DWORD need = 0;
  DmaBlob_Base64Decode(text.data(), static_cast<DWORD>(text.size()), nullptr, &need);
  std::vector<BYTE> out(need);
  DWORD got = need;
  const int rc = DmaBlob_Base64Decode(text.data(), static_cast<DWORD>(text.size()), out.data(), &got);
  if (rc == 0 && got != need) abort();
  if (rc != 0 && rc != 99) abort();
  return 0;
}
