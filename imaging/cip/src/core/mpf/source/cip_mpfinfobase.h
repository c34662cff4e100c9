// Finds the APP2 "MPF" segments of a multi-picture file and reads their MP
// Index and MP Attribute IFDs.
#pragma once
#include "core/exif/source/cip_exifinfobase.h"
#include "core/jpeg/source/cip_jpeginfo.h"
#include "core/tiff/tztiff_imagefileheader.h"
#include "core/mpf/source/cip_mpindexattributes.h"
#include "core/mpf/source/cip_mpindividualattributes.h"
#include "framework/io/cip_bytearrayinputstorage.h"

namespace cip {

// A TIFF structure status that reports itself as a multi-picture parse error.
class MPFInfo_TIFFStatus : public TZTIFF_Status {
 public:
  MPFInfo_TIFFStatus(CIP_Manager* manager, const TZTIFF_Status& status) : TZTIFF_Status(status), manager_(manager) {}
  void report(const char* method) const;

 private:
  CIP_Manager* manager_;
};

class CIP_MPFInfoBase : public CIP_JPEGInfo {
 public:
  explicit CIP_MPFInfoBase(CIP_Manager* manager);
  ~CIP_MPFInfoBase() override;

  // The storage stands at the first image's SOI: reads its MPF segment and
  // the attribute IFDs of every further image.
  virtual bool load_info(CIP_InputStorage* storage);
  // Reads the JPEG headers of the image at the storage's position and holds
  // a storage over its MPF segment.
  bool set_tiff_istorage(CIP_InputStorage* storage);
  // Finds the file position of the MP byte-order mark from the search start.
  bool search_start_of_offset(CIP_InputStorage* storage);
  bool read_index_ifd(TZTIFF_ValueInputStorage& values, uint32_t offset, uint32_t& next);
  bool read_attribute_ifd(TZTIFF_ValueInputStorage& values, uint32_t offset, uint32_t& next);

  CIP_MPIndexAttributes index;
  CIP_Vector<CIP_MPIndividualAttributes> individuals;
  CIP_CountedPtr<CIP_ByteArrayInputStorage> tiff_storage;
  TIFFMemoryManager allocator;
  uint32_t search_start = 0;

 private:
  // Header of the held segment; false after a report. big tells the byte order.
  bool load_segment_header(TZTIFF_ImageFileHeader& header, TIFFInputStorageFormCIPIS& input);
  // read_attribute_ifd from first until a next offset of 0; a chain that
  // comes back to an IFD already read is refused.
  bool read_attribute_chain(TZTIFF_ValueInputStorage& values, uint32_t first);
};

}  // namespace cip
