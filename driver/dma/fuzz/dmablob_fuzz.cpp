// The key-wrapped blob reader on arbitrary bytes: never a crash, and only its
// documented results. Without a key file every well-formed header ends in 4.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "DmaBlob.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool rooted = [] { return setenv("PEL_ROOT", "/nonexistent/pel-fuzz-root", 1) == 0; }();
  (void)rooted;
  std::vector<BYTE> blob(data, data + size);  // exact bounds for the sanitizer
  std::vector<BYTE> out(size + 1);
  DWORD needed = 0;
  const int rc = DmaBlob_Open(blob.data(), static_cast<DWORD>(blob.size()), out.data(),
                              static_cast<DWORD>(out.size()), &needed);
  if (rc != 0 && rc != 3 && rc != 4 && rc != 99) abort();
  return 0;
}
