// The format info of Adobe JPEG files: a JPEG stream with an Adobe APP14
// segment, whose colour transform names the colour type.
#pragma once
#include "core/jpeg/source/cip_jpeginfo.h"

namespace cip {

class CIP_JPEGAdobeInfo : public CIP_JPEGInfo {
 public:
  explicit CIP_JPEGAdobeInfo(CIP_Manager* manager) : CIP_JPEGInfo(manager) {}
  using CIP_JPEGInfo::load;
  const char* format_name() const override { return "jpeg_adobe"; }
  bool load(CIP_InputStorage* storage) override;

  // Byte 11 of the segment: 0 none (RGB or inverted CMYK), 1 YCbCr, 2 YCCK.
  uint8_t transform = 0;
};

}  // namespace cip
