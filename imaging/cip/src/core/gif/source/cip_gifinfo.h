// Recognises a GIF file and describes its first image.
#pragma once
#include "framework/base/cip_formatinfo.h"

namespace cip {

class CIP_GIFInfo : public CIP_FormatInfo {
 public:
  static constexpr uint64_t kBufferBytes = 1024;

  explicit CIP_GIFInfo(CIP_Manager* manager) : CIP_FormatInfo(manager) {}
  CIP_GIFInfo(const CIP_GIFInfo&) = delete;
  ~CIP_GIFInfo() override;
  const char* format_name() const override { return "gif"; }
  bool load(CIP_InputStorage* storage) override { return load_info(storage); }
  // True when recognised; the storage then stands at the first image's LZW sub-blocks.
  virtual bool load_info(CIP_InputStorage* storage);

  uint64_t lzw_code_size() const { return lzw_code_size_; }
  bool interlaced() const { return interlaced_ != 0; }
  // 0 for 87a, 1 for 89a.
  uint32_t version() const { return version_; }

 private:
  bool load_blocks(CIP_InputStorage* storage);
  bool get_bytes(CIP_InputStorage* storage, uint64_t n);
  bool pass_bytes(CIP_InputStorage* storage, uint64_t n);
  bool read_color_table(CIP_InputStorage* storage, uint8_t packed);
  bool skip_sub_blocks(CIP_InputStorage* storage);
  bool read_image_descriptor(CIP_InputStorage* storage);
  void set_pixel_format();

  uint8_t* buffer_ = nullptr;
  uint32_t version_ = 0;
  uint64_t lzw_code_size_ = 0;
  uint8_t interlaced_ = 0;
};

}  // namespace cip
