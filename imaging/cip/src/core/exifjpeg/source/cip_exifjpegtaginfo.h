// A JPEG description that also finds and loads the file's Exif block.
#pragma once
#include "core/exif/source/cip_exifattributes.h"
#include "core/jpeg/source/cip_jpeginfo.h"
#include "framework/io/cip_bytearrayinputstorage.h"

namespace cip {

class CIP_ExifJPEGTagInfo : public CIP_JPEGInfo, public CIP_ExifAttributes {
 public:
  explicit CIP_ExifJPEGTagInfo(CIP_Manager* manager) : CIP_JPEGInfo(manager), CIP_ExifAttributes(manager) {}
  using CIP_JPEGInfo::load;
  using CIP_Utility::manager;
  const char* format_name() const override { return "exif_jpeg"; }
  // The JPEG description and its Exif block; false (storage back where it
  // was) without an APP1 "Exif" segment or when the description is not accepted.
  bool load(CIP_InputStorage* storage) override;
  // Whether the loaded JPEG description is one to take; all are here.
  virtual bool accept() const { return true; }
  // The storage over the Exif block (behind "Exif" and two bytes), or null.
  CIP_ByteArrayInputStorage* exif_storage() const { return exif_storage_.get(); }

 private:
  bool load_exif();
  bool find_exif_segment();

  CIP_CountedPtr<CIP_ByteArrayInputStorage> exif_storage_;
};

}  // namespace cip
