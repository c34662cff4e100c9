/*
 * Picks the conversion once in reset() and keeps it as a function pointer, so apply() needs no
 * test of the byte order.
 */
#include "framework/io/cip_byteswapper.h"

#include <utility>

namespace cip {

bool CIP_ByteSwapper::reset(int endian_type) {
  // Must be read before convert_ is replaced, or it would describe the new choice.
  bool was_identity = is_identity();
  convert_ = endian_type == kLittleEndian ? &identity : &reverse;
  return was_identity;
}

void CIP_ByteSwapper::reverse(unsigned char* value, size_t n) {
  // The length test also keeps n - 1 from wrapping when n is 0.
  if (!value || n < 2) return;
  for (size_t i = 0, j = n - 1; i < j; ++i, --j) std::swap(value[i], value[j]);
}

}  // namespace cip
