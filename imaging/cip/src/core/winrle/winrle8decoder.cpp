#include "core/winrle/winrle8decoder.h"

#include <cstring>

namespace cip {

bool WinRLE8Decoder::store_run(uint8_t* out, uint64_t x, uint64_t n, uint8_t value) {
  memset(out + x, value, n);
  return true;
}

bool WinRLE8Decoder::store_literal(uint8_t* out, uint64_t x, uint64_t n) {
  for (uint64_t i = 0; i < n; ++i)
    if (!read(out + x + i)) return false;
  // Absolute runs are padded to whole 16-bit words.
  uint8_t pad = 0;
  return n % 2 == 0 || read(&pad);
}

}  // namespace cip
