// One decoded MP Entry: what the MP Index IFD says of one image.
#pragma once
#include <cstdint>

namespace cip {

class CIP_MPEntryAttributes {
 public:
  CIP_MPEntryAttributes() = default;
  CIP_MPEntryAttributes(const CIP_MPEntryAttributes&) = default;
  CIP_MPEntryAttributes& operator=(const CIP_MPEntryAttributes&) = default;
  virtual ~CIP_MPEntryAttributes() = default;
  // The 16 bytes of one entry, fields already in host order.
  void decode(uint32_t attribute, uint32_t size, uint32_t offset, uint16_t dependent1, uint16_t dependent2);

  uint8_t dependent_parent = 0;
  uint8_t dependent_child = 0;
  uint8_t representative = 0;
  uint8_t image_data_format = 0;
  uint32_t mp_type_code = 0;
  uint32_t image_size = 0;
  // 0 for the first image, else from the first image's MP byte-order mark.
  uint32_t image_data_offset = 0;
  uint16_t dependent_image1 = 0;
  uint16_t dependent_image2 = 0;
};

}  // namespace cip
