// What a caller can read of one placed N-up page.
#pragma once
#include <cstdint>

#include "nup/source/cip_nuprect.h"

namespace cip {

class CIP_NupSrcLayout {
 public:
  virtual ~CIP_NupSrcLayout() = default;
  // Quarter turns, 0 to 3.
  virtual int32_t rotation_code() const = 0;
  // 0, 90, 180 or 270; 0 for any other code.
  virtual int64_t rotation_angle() const = 0;
  virtual const CIP_NupRect& cell_rect() const = 0;
  virtual bool has_page() const = 0;
  // The scaled size as it lies on the sheet, after turning.
  virtual uint64_t target_height() const = 0;
  virtual uint64_t target_width() const = 0;
  virtual uint64_t cell_index() const = 0;
  virtual uint64_t page_index() const = 0;
  // The scale of the page against its target; 0 for an empty page.
  virtual double fit_ratio() const = 0;
};

}  // namespace cip
