/*
 * Splits the 32-bit attribute word of an MP Entry into its flags, format and type code, and copies
 * the other fields as they are.
 */
#include "core/mpf/source/cip_mpentryattributes.h"

namespace cip {

void CIP_MPEntryAttributes::decode(uint32_t attribute, uint32_t size, uint32_t offset, uint16_t dependent1,
                                   uint16_t dependent2) {
  // For 0x20030000 only representative is 1 among the flags, the format is 0 and the type code is
  // 0x030000.
  dependent_parent = static_cast<uint8_t>(attribute >> 31 & 1);
  dependent_child = static_cast<uint8_t>(attribute >> 30 & 1);
  representative = static_cast<uint8_t>(attribute >> 29 & 1);
  image_data_format = static_cast<uint8_t>(attribute >> 24 & 7);
  mp_type_code = attribute & 0xFFFFFF;
  image_size = size;
  image_data_offset = offset;
  dependent_image1 = dependent1;
  dependent_image2 = dependent2;
}

}  // namespace cip
