// The output storage a TIFF writer writes into: header, page directories
// chained one to the next, and strips whose offsets and sizes are patched into
// the directory as they go out.
#pragma once
#include "core/tiff/cip_tiffimagefiledirectory.h"
#include "framework/io/cip_writemultipagestorage.h"

namespace cip {

class CIP_WriteTIFFStorage : public CIP_WriteMultiPageStorage {
 public:
  explicit CIP_WriteTIFFStorage(CIP_Manager* manager);
  ~CIP_WriteTIFFStorage() override;

  bool terminate() override;
  // Not owned unless owns: the caller may keep the storage beyond this one.
  bool initiate(CIP_OutputStorage* storage, bool owns = false);

  bool start_page();
  bool end_page();
  virtual bool write_ifd();
  // byte_order 1 writes "II", anything else "MM".
  bool write_ifh(uint32_t byte_order);
  bool start_strip();
  bool end_strip();

  CIP_TIFFImageFileDirectory* directory() const { return directory_; }

 private:
  // The output position as a 32-bit file offset; false (reported) past 4 GiB.
  bool offset32(const char* text, uint32_t& out);
  bool usable(const char* text);
  CIP_TIFFImageFileHeader::EndianType endian() const {
    return byte_order_ == 1 ? CIP_TIFFImageFileHeader::little_endian : CIP_TIFFImageFileHeader::big_endian;
  }

  CIP_TIFFImageFileDirectory* directory_ = nullptr;
  bool strip_open_ = false;
  uint32_t strip_index_ = 0;
  uint32_t strip_start_ = 0;
  uint32_t byte_order_ = 1;
};

}  // namespace cip
