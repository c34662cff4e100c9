// The option record of an N-up sheet: grid, margins, gaps, page scaler and
// the turning and reading-order choices.
#pragma once
#include <cstdint>

#include "framework/base/cip_root.h"
#include "framework/container/cip_vector.h"

namespace cip {

class CIP_Scale;

class CIP_NupOption : public CIP_Utility {
 public:
  // Margins and gaps in sheet pixels, in the order the constructor copies them.
  struct Layout {
    uint64_t top_margin = 0;
    uint64_t bottom_margin = 0;
    uint64_t left_margin = 0;
    uint64_t right_margin = 0;
    uint64_t horizontal_gap = 0;
    uint64_t vertical_gap = 0;
  };

  // The scaler is not owned and must outlive every engine() call that uses
  // this option.
  CIP_NupOption(CIP_Manager* manager, uint64_t rows, uint64_t columns, const Layout& layout, CIP_Scale* scale);
  ~CIP_NupOption() override = default;

  uint64_t rows;
  uint64_t columns;
  uint64_t top_margin;
  uint64_t bottom_margin;
  uint64_t left_margin;
  uint64_t right_margin;
  uint64_t horizontal_gap;
  uint64_t vertical_gap;
  // Scales every page that has no scaler of its own.
  CIP_Scale* scale;
  // Non-zero: all pages by one factor instead of each to its cell.
  uint8_t common_factor = 0;
  // 0 to 4: how pages are turned (see CIP_LayoutNupElements::apply_rotation).
  int32_t rotate_mode = 0;
  // Quarter turns for rotate modes 0 and 1: 0, 1, 2, 3 for 0, 90, 180, 270 degrees.
  int32_t rotate_code = 0;
  // 0 none; 1 by the first page that is not square; 2 as for portrait pages;
  // 3 as for landscape pages.
  int32_t auto_rotate_mode = 0;
  // Non-zero: a common factor is lowered to the largest preset not above it.
  uint8_t snap = 0;
  // Percentages for snap.
  CIP_Vector<double> presets;
  int32_t reserved = 0;
  // 0: pages fill a row before the next row; non-zero: a column first.
  int32_t column_major = 0;
  // +1 left to right, -1 right to left.
  int32_t x_step = 1;
  // +1 top to bottom, -1 bottom to top.
  int32_t y_step = 1;
  // 1: sheet and pages are first converted to common attributes.
  int32_t unify = 0;
};

}  // namespace cip
