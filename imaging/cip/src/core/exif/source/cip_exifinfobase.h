// Fills the Exif attribute groups from a TIFF structure (an Exif block of a
// JPEG file, or a TIFF file) through the TIFF structure classes.
#pragma once
#include "core/exif/source/cip_exifattributes.h"
#include "core/tiff/cip_tztiffclasses.h"
#include "core/tiff/tztiff_imagefiledirectory.h"

namespace cip {

class CIP_InputStorage;

// The TIFF structure classes' memory and input over a manager and a storage,
// shared with the multi-picture reader.
using TIFFMemoryManager = CIP_TZTIFFAllocator;

// The TIFF structure input over a storage, good while the storage is. A byte
// past the end is a short read of the structure, reported by its reader
// alone, not by the storage.
class TIFFInputStorageFormCIPIS : public CIP_TZTIFFInputStorage {
 public:
  explicit TIFFInputStorageFormCIPIS(CIP_InputStorage* storage) : CIP_TZTIFFInputStorage(storage), in_(storage) {}
  bool good() override;
  bool read_byte(uint8_t& out) override;

 private:
  CIP_InputStorage* in_;
};

// A TIFF structure status that reports itself as an Exif loading error.
class My_TIFFStatus : public TZTIFF_Status {
 public:
  My_TIFFStatus(CIP_Manager* manager, const TZTIFF_Status& status) : TZTIFF_Status(status), manager_(manager) {}
  // Reports "CIP_ExifInfoBase::" + name with the code the status stands for.
  void report(const char* name) const;
  static CIP_StatusCode code_for(int32_t status);

 private:
  CIP_Manager* manager_;
};

class CIP_ExifInfoBase : public CIP_Utility, public CIP_ExifAttributes {
 public:
  explicit CIP_ExifInfoBase(CIP_Manager* manager) : CIP_Utility(manager), CIP_ExifAttributes(manager) {}
  using CIP_Utility::manager;

  // Reads the TIFF structure whose header stands at the storage's position;
  // directory offsets count from the storage's start. True also when damage
  // only warranted a warning.
  bool load_attributes(CIP_InputStorage* storage);

 private:
  bool load_tiff_tags(const TZTIFF_ImageFileDirectory& directory, CIP_ExifTIFFAttributes& group);
  bool load_exif_private_tags(TZTIFF_ValueInputStorage& values, const TZTIFF_ImageFileDirectory& zeroth);
  bool load_gps_info_tags(TZTIFF_ValueInputStorage& values, const TZTIFF_ImageFileDirectory& zeroth);
  bool load_interoperability_tags(TZTIFF_ValueInputStorage& values, const TZTIFF_ImageFileDirectory& exif_ifd);
  bool load_1st_ifd_tags(TZTIFF_ValueInputStorage& values, const TZTIFF_ImageFileDirectory& zeroth);
  // Seeks to offset and loads the directory there into dir: 1 loaded, 0
  // nothing to read (offset 0 or unreachable), -1 failed.
  int load_directory(TZTIFF_ValueInputStorage& values, uint32_t offset, TZTIFF_ImageFileDirectory& dir,
                     const char* name, const char* invalid_offset);
  template <class G>
  bool load_group(const TZTIFF_ImageFileDirectory& directory, G& group);
  uint32_t pointer(const TZTIFF_ImageFileDirectory& directory, uint16_t tag);

 public:
  // One tag into one member; false only after an error report.
  bool tag_getter(const TZTIFF_ImageFileDirectory& directory, uint16_t tag, int32_t& member);
  bool tag_getter(const TZTIFF_ImageFileDirectory& directory, uint16_t tag, uint16_t& member);
  bool tag_getter(const TZTIFF_ImageFileDirectory& directory, uint16_t tag, uint32_t& member);
  bool tag_getter(const TZTIFF_ImageFileDirectory& directory, uint16_t tag, CIP_ExifRational<unsigned>& member);
  bool tag_getter(const TZTIFF_ImageFileDirectory& directory, uint16_t tag, CIP_ExifRational<int>& member);
  bool tag_getter(const TZTIFF_ImageFileDirectory& directory, uint16_t tag, CIP_Vector<uint16_t>& member);
  bool tag_getter(const TZTIFF_ImageFileDirectory& directory, uint16_t tag, CIP_Vector<uint32_t>& member);
  bool tag_getter(const TZTIFF_ImageFileDirectory& directory, uint16_t tag, CIP_Vector<uint8_t>& member);
  bool tag_getter(const TZTIFF_ImageFileDirectory& directory, uint16_t tag,
                  CIP_Vector<CIP_ExifRational<unsigned>>& member);
  bool tag_getter(const TZTIFF_ImageFileDirectory& directory, uint16_t tag, CIP_BasicString<char>& member);

 private:
  // The tag with readable values, or null (absent, or unreadable with a warning).
  const TZTIFF_Tag* readable(const TZTIFF_ImageFileDirectory& directory, uint16_t tag);
  bool get_array_values(const TZTIFF_Tag& tag, CIP_BasicString<char>& text);
  template <class T>
  bool get_list(const TZTIFF_ImageFileDirectory& directory, uint16_t tag, CIP_Vector<T>& member);
};

}  // namespace cip
