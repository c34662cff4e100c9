// Recognises and describes Sun raster files.
#pragma once
#include "framework/base/cip_formatinfo.h"

namespace cip {

class CIP_SunrasInfo : public CIP_FormatInfo {
 public:
  static constexpr uint32_t kMagic = 0x59A66A95u;

  explicit CIP_SunrasInfo(CIP_Manager* manager) : CIP_FormatInfo(manager) {}
  const char* format_name() const override { return "sunras"; }
  // load() is true when recognised; the storage then stands at the first image line.
  // 0 old, 1 standard, 2 byte-encoded, 3 RGB order.
  uint32_t type() const { return type_; }
  uint32_t colour_map_type() const { return colour_map_type_; }

 private:
  bool load_format(CIP_InputStorage* storage) override;
  bool read_colour_map(CIP_InputStorage* storage, uint32_t length);

  uint32_t type_ = 1;
  uint32_t colour_map_type_ = 0;
};

}  // namespace cip
