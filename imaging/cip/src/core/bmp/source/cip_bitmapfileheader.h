// The 14-byte file header of a BMP file ("BM", sizes, pixel data offset).
#pragma once
#include "framework/base/cip_root.h"

namespace cip {

class CIP_InputStorage;

class CIP_BitmapFileHeader : public CIP_Utility {
 public:
  static constexpr uint16_t kType = 0x4D42;  // "BM"

  explicit CIP_BitmapFileHeader(CIP_Manager* manager) : CIP_Utility(manager) {}
  // Reads from the storage's position; false without a report when the data
  // does not start with "BM".
  bool read(CIP_InputStorage* storage);
  // The pixels may not start inside the headers and table just read.
  bool is_valid(uint64_t bytes_consumed) const;

  uint16_t type = 0;
  uint32_t file_size = 0;
  uint16_t reserved1 = 0;
  uint16_t reserved2 = 0;
  uint32_t pixel_offset = 0;
};

}  // namespace cip
