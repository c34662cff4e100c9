/*
 * Copies and clears the five Exif directory groups together and derives the image resolution from
 * the 0th one. Assignment leaves the target's exif_manager_ as it is.
 */
#include "core/exif/source/cip_exifattributes.h"

#include "framework/base/cip_header.h"

namespace cip {

namespace {

// Converting before dividing keeps the fraction: 3001/10 gives 300.1, not 300.
double ratio(const CIP_ExifRational<unsigned>& r) {
  return r.denominator == 0 ? 0.0 : static_cast<double>(r.numerator) / static_cast<double>(r.denominator);
}

}  // namespace

CIP_ExifAttributes& CIP_ExifAttributes::assign(const CIP_ExifAttributes& other) {
  if (this == &other) return *this;
  tiff_0th = other.tiff_0th;
  exif = other.exif;
  gps = other.gps;
  tiff_1st = other.tiff_1st;
  interoperability = other.interoperability;
  return *this;
}

void CIP_ExifAttributes::clear() {
  tiff_0th.clear();
  exif.clear();
  gps.clear();
  tiff_1st.clear();
  interoperability.clear();
}

void CIP_ExifAttributes::resolution(CIP_ResolutionInfo& info) const {
  // The tag's code 2 becomes 1, 3 stays 3, and others, such as 1, become 0.
  const int32_t unit = tiff_0th.ResolutionUnit == 2 ? 1 : tiff_0th.ResolutionUnit == 3 ? 3 : 0;
  info.set(ratio(tiff_0th.XResolution), ratio(tiff_0th.YResolution), unit);
}

}  // namespace cip
