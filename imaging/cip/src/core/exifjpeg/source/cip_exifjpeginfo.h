// The format info of Exif JPEG files: baseline 8-bit YCbCr with an Exif block.
#pragma once
#include "core/exifjpeg/source/cip_exifjpegtaginfo.h"

namespace cip {

class CIP_ExifJPEGInfo : public CIP_ExifJPEGTagInfo {
 public:
  explicit CIP_ExifJPEGInfo(CIP_Manager* manager) : CIP_ExifJPEGTagInfo(manager) {}
  const char* format_name() const override { return "exif_jpeg"; }
  // YCbCr, 3 samples of 8 bits, luminance 1x1, 2x1, 1x2 or 2x2 with 1x1
  // chroma, neither progressive nor lossless.
  bool accept() const override;
};

}  // namespace cip
