/*
 * Splits integers into bytes with shifts, so the result does not depend on the host: 0x0102 goes
 * out as 02 01 or as 01 02. A failed byte ends the write, and those already sent stay written.
 */
#include "core/tiff/tztiff_valueoutputstorage.h"

namespace cip {

bool TZTIFF_LittleEndianValueOutputStorage::write_u32(uint32_t value) {
  for (int i = 0; i < 4; ++i)
    if (!write_byte(static_cast<uint8_t>(value >> (8 * i)))) return false;
  return true;
}

bool TZTIFF_LittleEndianValueOutputStorage::write_u16(uint16_t value) {
  return write_byte(static_cast<uint8_t>(value)) && write_byte(static_cast<uint8_t>(value >> 8));
}

bool TZTIFF_BigEndianValueOutputStorage::write_u32(uint32_t value) {
  for (int i = 3; i >= 0; --i)
    if (!write_byte(static_cast<uint8_t>(value >> (8 * i)))) return false;
  return true;
}

bool TZTIFF_BigEndianValueOutputStorage::write_u16(uint16_t value) {
  return write_byte(static_cast<uint8_t>(value >> 8)) && write_byte(static_cast<uint8_t>(value));
}

}  // namespace cip
