// Recognises and describes a headerless device-independent bitmap: info
// header, optional bit masks and colour table, then the pixels.
#pragma once
#include "core/dib/source/cip_bitmapinfoheader.h"
#include "framework/base/cip_formatinfo.h"

namespace cip {

class CIP_DIBInfo : public CIP_FormatInfo {
 public:
  explicit CIP_DIBInfo(CIP_Manager* manager) : CIP_FormatInfo(manager), info_header_(manager) {}
  ~CIP_DIBInfo() override;
  const char* format_name() const override { return "dib"; }
  // Bytes that load consumed: info header, masks and colour table.
  virtual uint64_t data_offset() const { return data_offset_; }

  const CIP_BitmapInfoHeader& info_header() const { return info_header_; }
  uint16_t bit_count() const { return info_header_.bit_count; }
  uint32_t colours_used() const { return info_header_.colours_used; }
  // A 12-byte header has no compression field: it counts as BI_RGB.
  uint32_t compression() const { return info_header_.size == 12 ? 0 : info_header_.compression; }
  int32_t signed_height() const { return info_header_.height; }
  uint32_t header_size() const { return info_header_.size; }
  uint32_t red_mask() const { return info_header_.red_mask; }
  uint32_t green_mask() const { return info_header_.green_mask; }
  uint32_t blue_mask() const { return info_header_.blue_mask; }
  uint64_t colour_table_bytes() const { return table_bytes_; }
  uint64_t profile_bytes() const { return profile_bytes_; }

  // Bits per sample of a BI_BITFIELDS image of bit count n (16 or 32).
  static uint16_t mask_sample_bits(uint32_t red, uint32_t green, uint32_t blue, uint32_t n);

 protected:
  bool load_format(CIP_InputStorage* storage) override;
  // Reads and checks the info header, then describes the image.
  bool read_dib(CIP_InputStorage* storage);
  bool read_attributes(CIP_InputStorage* storage);
  bool read_palette(CIP_InputStorage* storage, CIP_Palette& table);
  void read_profile(CIP_InputStorage* storage);

  CIP_BitmapInfoHeader info_header_;
  uint64_t table_bytes_ = 0;
  uint64_t data_offset_ = 0;
  uint8_t* profile_ = nullptr;
  uint64_t profile_bytes_ = 0;
};

}  // namespace cip
