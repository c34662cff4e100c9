// A TIFF first-page description that also loads the file's Exif directories.
#pragma once
#include "core/exif/source/cip_exifattributes.h"
#include "framework/base/cip_formatinfo.h"

namespace cip {

class CIP_TIFFInfo;

class CIP_ExifTIFFTagInfo : public CIP_FormatInfo, public CIP_ExifAttributes {
 public:
  explicit CIP_ExifTIFFTagInfo(CIP_Manager* manager) : CIP_FormatInfo(manager), CIP_ExifAttributes(manager) {}
  const char* format_name() const override { return "exif_tiff"; }
  // False, with the storage back where it was, for anything but a TIFF whose
  // first page is accepted and whose Exif directory holds values.
  bool load(CIP_InputStorage* storage) override;
  virtual bool accept(const CIP_TIFFInfo&) const { return true; }
};

}  // namespace cip
