// The format info of multi-picture files: the MP index of the file and one
// JPEG-family description per image, one image chosen by index.
#pragma once
#include "core/mpf/source/cip_mpindexattributes.h"
#include "core/mpf/source/cip_mpindividualattributes.h"
#include "framework/base/cip_formatinfo.h"

namespace cip {

class CIP_ExifJPEGInfo;
class CIP_JPEGInfo;

class CIP_MPFInfo : public CIP_FormatInfo, public CIP_MPIndexAttributes {
 public:
  explicit CIP_MPFInfo(CIP_Manager* manager);
  ~CIP_MPFInfo() override;
  using CIP_FormatInfo::manager;
  const char* format_name() const override { return "mpf"; }
  // Image 0.
  bool load(CIP_InputStorage* storage) override { return load(storage, 0); }
  // The storage stands at the file's first byte; image is counted from 0.
  virtual bool load(CIP_InputStorage* storage, uint32_t image);
  virtual bool parse(CIP_InputStorage* storage, uint32_t image);
  bool reset() override;

  bool read_mpf_info_internal(CIP_InputStorage* storage);
  bool read_exif_informations(CIP_InputStorage* storage);
  bool mp_entry_pos(uint32_t image);
  bool is_ready() const;

  // Per MP entry: exactly one of the two infos is set.
  CIP_Vector<CIP_JPEGInfo*> jpeg_infos;
  CIP_Vector<CIP_ExifJPEGInfo*> exif_infos;
  CIP_Vector<CIP_MPIndividualAttributes> individuals;
  CIP_Vector<unsigned int> positions;
  uint32_t chosen = 0;
  // Per MP entry, a storage limited to that image's bytes; owned.
  CIP_Vector<CIP_InputStorage*> storages;

 private:
  void release_images();
};

}  // namespace cip
