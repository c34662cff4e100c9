// One page of a TIFF file: its tag values, defaults and repairs, and the image
// header and resolution they describe.
#pragma once
#include "framework/base/cip_formatinfo.h"
#include "core/tiff/cip_tiffattributes.h"
#include "core/tiff/cip_tiffimagefiledirectory.h"

namespace cip {

class CIP_TIFFInfo : public CIP_FormatInfo, public CIP_TIFFAttributes {
 public:
  typedef CIP_TIFFImageFileHeader::EndianType EndianType;
  // The tag values, not the header fields of the same name.
  using CIP_TIFFAttributes::bits_per_sample;
  using CIP_TIFFAttributes::samples_per_pixel;

  // Fills the info's directory object.
  class IFDLoader {
   public:
    virtual void destroy() {}
    virtual bool load() = 0;
    virtual ~IFDLoader() = default;
  };

  explicit CIP_TIFFInfo(CIP_Manager* manager);
  ~CIP_TIFFInfo() override;
  CIP_TIFFInfo(const CIP_TIFFInfo&) = delete;
  CIP_TIFFInfo& operator=(const CIP_TIFFInfo&) = delete;

  const char* format_name() const override { return "tiff"; }
  // The first page.
  bool load(CIP_InputStorage* storage) override;
  // The directory at offset in that byte order.
  virtual bool load(CIP_InputStorage* storage, uint32_t offset, EndianType endian);
  // Page page_index (0 first) by a walk along the directory chain.
  virtual bool load(CIP_InputStorage* storage, uint32_t page_index);
  // Repairs what can be repaired; false on what cannot.
  virtual bool validate();

  EndianType endian_type() const {
    return endian_ == 1 ? CIP_TIFFImageFileHeader::little_endian : CIP_TIFFImageFileHeader::big_endian;
  }
  bool is_tiled() const { return tile_width != 0; }
  uint32_t next_ifd_offset() const { return next_ifd_offset_; }
  CIP_InputStorage* storage() const { return storage_; }
  // Pages from the loaded one to the end of the directory chain (every page
  // when the first is loaded); 0 when unknown. Counted once, then cached.
  unsigned int total_pages();

 protected:
  bool load_internal(IFDLoader& loader, CIP_InputStorage* storage);
  bool set_default();

 private:
  bool warn(CIP_StatusCode code, const char* text);

  CIP_InputStorage* storage_ = nullptr;
  uint32_t next_ifd_offset_ = 0;
  int32_t endian_ = 1;
  CIP_Vector<unsigned int> visited_;
  CIP_TIFFImageFileDirectory* directory_ = nullptr;
  uint32_t page_count_ = 0;
};

}  // namespace cip
