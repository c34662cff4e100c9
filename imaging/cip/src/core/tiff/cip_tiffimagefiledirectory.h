// One TIFF directory as the reader and writer use it: load page n, walk the
// chain, save, and patch values of a directory already written.
#pragma once
#include "core/tiff/cip_tiffimagefileheader.h"
#include "framework/io/cip_outputstorage.h"

namespace cip {

class CIP_TZTIFFAllocator;
class TZTIFF_ImageFileDirectory;
class TZTIFF_ValueOutputStorage;

class CIP_TIFFImageFileDirectory : public CIP_Utility {
 public:
  typedef CIP_TIFFImageFileHeader::EndianType EndianType;

  explicit CIP_TIFFImageFileDirectory(CIP_Manager* manager);
  ~CIP_TIFFImageFileDirectory() override;
  CIP_TIFFImageFileDirectory(const CIP_TIFFImageFileDirectory&) = delete;
  CIP_TIFFImageFileDirectory& operator=(const CIP_TIFFImageFileDirectory&) = delete;

  // Loads the directory index links down the chain from the one at offset.
  bool load(CIP_InputStorage* storage, uint32_t offset, EndianType endian, uint32_t index);
  // The next offset of the directory at offset, the input left there; 0 at the end or on failure.
  uint32_t skip(CIP_InputStorage* storage, uint32_t offset, EndianType endian);
  uint32_t next_ifd_offset();
  bool save(CIP_OutputStorage* storage, EndianType endian);
  bool put_strip_offset(CIP_OutputStorage* storage, uint32_t index, uint32_t value);
  bool put_strip_byte_count(CIP_OutputStorage* storage, uint32_t index, uint32_t value);
  bool put_next_ifd_offset(CIP_OutputStorage* storage, uint32_t value);
  // Overwrites the inline value of a single-LONG tag.
  bool put_value(CIP_OutputStorage* storage, uint16_t tag, uint32_t value);
  uint32_t strip_count() const;
  TZTIFF_ImageFileDirectory* directory() const { return directory_; }
  void clear();
  EndianType endian() const { return endian_; }

 private:
  enum Patch { kStripOffset, kStripByteCount, kNextIfd };
  bool patch(Patch which, CIP_OutputStorage* storage, uint32_t index, uint32_t value, const char* text);

  EndianType endian_ = CIP_TIFFImageFileHeader::little_endian;
  CIP_TZTIFFAllocator* allocator_ = nullptr;
  TZTIFF_ImageFileDirectory* directory_ = nullptr;
};

}  // namespace cip
