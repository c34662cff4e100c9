#include "core/exifjpeg/source/cip_exifjpeginfo.h"

namespace cip {

bool CIP_ExifJPEGInfo::accept() const {
  if (color_type() != CIP_ColorType_ycbcr::instance() || samples_per_pixel != 3 || bits_per_sample != 8) return false;
  const int32_t code = sampling_code();
  if (code != 0x211111 && code != 0x221111 && code != 0x111111 && code != 0x121111) return false;
  return !is_progressive() && !is_lossless();
}

}  // namespace cip
