// The Exif metadata of one image: its five directory groups.
#pragma once
#include "core/exif/source/cip_exifgpsattributes.h"
#include "core/exif/source/cip_exififdattributes.h"
#include "core/exif/source/cip_exifinteroperabilityattributes.h"
#include "core/exif/source/cip_exiftiffattributes.h"

namespace cip {

class CIP_ResolutionInfo;

class CIP_ExifAttributes {
 public:
  explicit CIP_ExifAttributes(CIP_Manager* manager)
      : tiff_0th(manager), exif(manager), gps(manager), tiff_1st(manager), interoperability(manager),
        exif_manager_(manager) {}
  CIP_ExifAttributes(const CIP_ExifAttributes&) = default;
  virtual CIP_ExifAttributes& assign(const CIP_ExifAttributes& other);
  CIP_ExifAttributes& operator=(const CIP_ExifAttributes& other) { return assign(other); }
  virtual ~CIP_ExifAttributes() = default;
  void clear();
  // The image resolution the 0th directory gives: x and y as XResolution and
  // YResolution (0 for a zero denominator), inch for unit 2, centimetre for 3,
  // no unit otherwise.
  void resolution(CIP_ResolutionInfo& info) const;

  CIP_ExifTIFFAttributes tiff_0th;
  CIP_ExifIFDAttributes exif;
  CIP_ExifGPSAttributes gps;
  CIP_ExifTIFFAttributes tiff_1st;
  CIP_ExifInteroperabilityAttributes interoperability;

 protected:
  CIP_Manager* exif_manager_;
};

}  // namespace cip
