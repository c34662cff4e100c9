// Recognises and describes a BMP file: a file header, then a DIB.
#pragma once
#include "core/bmp/source/cip_bitmapfileheader.h"
#include "core/dib/source/cip_dibinfo.h"

namespace cip {

class CIP_BMPInfo : public CIP_DIBInfo {
 public:
  explicit CIP_BMPInfo(CIP_Manager* manager) : CIP_DIBInfo(manager), file_header_(manager) {}
  const char* format_name() const override { return "bmp"; }
  // The pixel data offset of the file header, or where the pixels follow
  // the colour table when it is 0.
  uint64_t data_offset() const override;
  const CIP_BitmapFileHeader& file_header() const { return file_header_; }

 protected:
  bool load_format(CIP_InputStorage* storage) override;

  CIP_BitmapFileHeader file_header_;
};

}  // namespace cip
