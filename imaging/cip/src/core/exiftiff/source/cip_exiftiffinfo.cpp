#include "core/exiftiff/source/cip_exiftiffinfo.h"

#include "core/tiff/cip_tiffinfo.h"

namespace cip {

bool CIP_ExifTIFFInfo::accept(const CIP_TIFFInfo& page) const {
  const CIP_Header& h = page.CIP_FormatInfo::header();
  if (h.bits_per_sample != 8 || h.samples_per_pixel != 3 || !h.is_raw()) return false;
  const auto& sub = page.ycbcr_sub_sampling;
  if (h.color_type() == CIP_ColorType_s_rgb::instance()) return sub.empty();
  if (h.color_type() == CIP_ColorType_ycbcr::instance())
    return sub.size() == 2 && sub[0] == 2 && (sub[1] == 1 || sub[1] == 2);
  return false;
}

}  // namespace cip
