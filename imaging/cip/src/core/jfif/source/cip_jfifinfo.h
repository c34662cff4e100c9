// The format info of JFIF files: a JPEG stream with a JFIF APP0 segment,
// whose densities give the resolution.
#pragma once
#include "core/jpeg/source/cip_jpeginfo.h"

namespace cip {

class CIP_JFIFInfo : public CIP_JPEGInfo {
 public:
  explicit CIP_JFIFInfo(CIP_Manager* manager) : CIP_JPEGInfo(manager) {}
  using CIP_JPEGInfo::load;
  const char* format_name() const override { return "jfif"; }
  bool load(CIP_InputStorage* storage) override;
  // The resolution from the APP0 densities; false without a JFIF segment.
  bool update();

  uint32_t x_dpi = 0;
  uint32_t y_dpi = 0;
};

}  // namespace cip
