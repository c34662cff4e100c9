#include "core/winrle/winrle4decoder.h"

namespace cip {

bool WinRLE4Decoder::store_run(uint8_t* out, uint64_t x, uint64_t n, uint8_t value) {
  const uint8_t high = value >> 4, low = value & 0x0F;
  for (uint64_t i = 0; i < n; ++i) out[x + i] = (i % 2 == 0) ? high : low;
  return true;
}

bool WinRLE4Decoder::store_literal(uint8_t* out, uint64_t x, uint64_t n) {
  uint8_t byte = 0;
  for (uint64_t i = 0; i < n; ++i) {
    if (i % 2 == 0) {
      if (!read(&byte)) return false;
      out[x + i] = byte >> 4;
    } else {
      out[x + i] = byte & 0x0F;
    }
  }
  // An odd number of data bytes is padded to a whole 16-bit word.
  uint8_t pad = 0;
  return !(n % 4 == 1 || n % 4 == 2) || read(&pad);
}

}  // namespace cip
