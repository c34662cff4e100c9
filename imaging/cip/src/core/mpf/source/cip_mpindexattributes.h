// The MP Index IFD of a multi-picture file: the list of its images.
#pragma once
#include "core/mpf/source/cip_mpattributes.h"
#include "core/mpf/source/cip_mpentryattributes.h"

namespace cip {

class CIP_MPIndexAttributes : public CIP_MPAttributes {
 public:
  CIP_MPIndexAttributes(CIP_Manager* manager, uint32_t n);
  CIP_MPIndexAttributes(const CIP_MPIndexAttributes&) = default;
  CIP_MPIndexAttributes& operator=(const CIP_MPIndexAttributes&) = default;
  bool reset() override;

  // Replaces the entries by the 16-byte groups of bytes; false unless count
  // is a multiple of 16.
  bool mp_entry_bytearray(const uint8_t* bytes, size_t count);
  // Replaces the UIDs by the 33-byte groups of bytes.
  bool image_uid_list_bytearray(const uint8_t* bytes, size_t count);
  bool is_consistent() const;

  // 1 for an "II" segment (values as stored), 0 for "MM".
  uint32_t byte_order = 1;
  uint32_t number_of_images = 0;
  CIP_Vector<CIP_MPEntryAttributes> entries;
  CIP_Vector<CIP_BasicString<char>> image_uids;
  uint32_t total_frames = 0;
  // File position of the first image's MP byte-order mark.
  uint32_t mp_offset_base = 0;
  uint32_t first_attribute_ifd_offset = 0;
};

}  // namespace cip
