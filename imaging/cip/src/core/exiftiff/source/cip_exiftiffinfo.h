// The format info of Exif TIFF files: uncompressed 8-bit RGB or subsampled
// YCbCr pages with Exif values.
#pragma once
#include "core/exiftiff/source/cip_exiftifftaginfo.h"

namespace cip {

class CIP_ExifTIFFInfo : public CIP_ExifTIFFTagInfo {
 public:
  explicit CIP_ExifTIFFInfo(CIP_Manager* manager) : CIP_ExifTIFFTagInfo(manager) {}
  const char* format_name() const override { return "exif_tiff"; }
  bool accept(const CIP_TIFFInfo& page) const override;
};

}  // namespace cip
