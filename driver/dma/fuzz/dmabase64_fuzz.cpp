// The Base64 decoder on arbitrary text: the size it asks for is the size it
// writes, and nothing is written past it. What decodes encodes to a text
// that decodes to the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "BlobEncrypt.h"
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
  if (rc != 0) return 0;
  std::vector<char> again((got + 2) / 3 * 4 + 1);
  DWORD length = 0;
  if (BlobEncrypt_Base64Encode(out.data(), got, again.data(), &length) != BLOB_OK || length != (got + 2) / 3 * 4)
    abort();
  // Only the unused low bits of a last group may differ from the input.
  if (length != size) abort();
  std::vector<BYTE> twice(got + 1);
  DWORD back = got;
  if (DmaBlob_Base64Decode(again.data(), length, twice.data(), &back) != 0 || back != got ||
      !std::equal(out.begin(), out.end(), twice.begin()))
    abort();
  return 0;
}
