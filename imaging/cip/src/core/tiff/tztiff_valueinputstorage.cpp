/*
 * Turns file bytes into numbers for either byte order. Single integers are put together with
 * shifts and so do not depend on the host. Arrays are read in one go and then left as they are or
 * reversed element by element, which yields the right numbers on a little-endian host.
 */
#include "core/tiff/tztiff_valueinputstorage.h"

#include "framework/base/cip_types.h"

namespace cip {

bool TZTIFF_ValueInputStorage::read_bytes(uint8_t* b, int n) {
  for (int i = 0; i < n; ++i)
    if (!read_byte(b[i])) return false;
  return true;
}

uint64_t TZTIFF_LittleEndianValueInputStorage::read_array(void* buffer, uint64_t count, uint32_t element_size) {
  uint64_t bytes = 0;
  if (!cip_mul(count, element_size, &bytes)) return 0;
  return read(buffer, bytes);
}

bool TZTIFF_LittleEndianValueInputStorage::read_u32(uint32_t& out) {
  uint8_t b[4];
  if (!read_bytes(b, 4)) return false;
  out = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
        static_cast<uint32_t>(b[3]) << 24;
  return true;
}

bool TZTIFF_LittleEndianValueInputStorage::read_u16(uint16_t& out) {
  uint8_t b[2];
  if (!read_bytes(b, 2)) return false;
  out = static_cast<uint16_t>(b[0] | b[1] << 8);
  return true;
}

uint64_t TZTIFF_BigEndianValueInputStorage::read_array(void* buffer, uint64_t count, uint32_t element_size) {
  uint64_t bytes = 0;
  if (!cip_mul(count, element_size, &bytes)) return 0;
  uint64_t got = read(buffer, bytes);
  uint8_t* p = static_cast<uint8_t*>(buffer);
  if (element_size > 1) {
    // Only whole elements are reversed: if 10 bytes arrive for 4-byte elements, the first two are
    // swapped and the last 2 bytes stay as read.
    for (uint64_t e = 0; e + element_size <= got; e += element_size)
      for (uint32_t i = 0, j = element_size - 1; i < j; ++i, --j) {
        uint8_t t = p[e + i];
        p[e + i] = p[e + j];
        p[e + j] = t;
      }
  }
  return got;
}

bool TZTIFF_BigEndianValueInputStorage::read_u32(uint32_t& out) {
  uint8_t b[4];
  if (!read_bytes(b, 4)) return false;
  out = static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 | static_cast<uint32_t>(b[2]) << 8 |
        static_cast<uint32_t>(b[3]);
  return true;
}

bool TZTIFF_BigEndianValueInputStorage::read_u16(uint16_t& out) {
  uint8_t b[2];
  if (!read_bytes(b, 2)) return false;
  out = static_cast<uint16_t>(b[0] << 8 | b[1]);
  return true;
}

}  // namespace cip
