// The info header of a device-independent bitmap: the 12-byte core layout or
// a prefix of the 124-byte layout, little-endian on disk.
#pragma once
#include "framework/base/cip_root.h"

namespace cip {

class CIP_InputStorage;

class CIP_BitmapInfoHeader : public CIP_Utility {
 public:
  explicit CIP_BitmapInfoHeader(CIP_Manager* manager) : CIP_Utility(manager) {}

  static bool accepted_size(uint32_t size);
  // Reads from the storage's position; false without a report when the first
  // u32 is no accepted header size.
  bool read(CIP_InputStorage* storage);
  bool is_valid() const;
  // True for the 40-byte BI_BITFIELDS form whose masks follow the header.
  bool masks_follow() const;

  uint32_t size = 0;
  int32_t width = 0;
  int32_t height = 0;
  uint16_t planes = 0;
  uint16_t bit_count = 0;
  uint32_t compression = 0;
  uint32_t image_size = 0;
  int32_t x_pels_per_meter = 0;
  int32_t y_pels_per_meter = 0;
  uint32_t colours_used = 0;
  uint32_t colours_important = 0;
  uint32_t red_mask = 0;
  uint32_t green_mask = 0;
  uint32_t blue_mask = 0;
  uint32_t alpha_mask = 0;
  uint32_t colour_space_type = 0;
  int32_t end_points[9] = {};
  uint32_t gamma[3] = {};
  uint32_t intent = 4;
  uint32_t profile_data = 0;
  uint32_t profile_size = 0;
  uint32_t reserved = 0;
};

}  // namespace cip
