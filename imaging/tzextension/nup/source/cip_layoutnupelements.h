// The layout step of N-up: grid check, cell size, the turns that fit the
// pages to the shape of their cells, and the reading order of the cells.
#pragma once
#include <cstdint>

#include "framework/container/cip_vector.h"

namespace cip {

class CIP_NupOption;
class CIP_NupElement;

// A plain record for one sheet; zero-fill it (value-initialise) before layout().
struct CIP_LayoutNupElements {
  const CIP_NupOption* option;
  uint64_t portrait_angle;
  uint64_t landscape_angle;
  uint64_t square_angle;
  uint64_t rows;
  uint64_t columns;
  uint64_t sheet_width;
  uint64_t sheet_height;
  double cell_width;
  double cell_height;
  uint64_t cell_count;
  int32_t column_major;
  int32_t x_step;
  int32_t y_step;
  int32_t auto_rotate_mode;
  int32_t rotate_mode;
  int32_t rotate_code;

  // elements: one per cell, in page order on entry and in cell order after.
  bool layout(uint64_t width, uint64_t height, CIP_Vector<CIP_NupElement*>& elements, const CIP_NupOption& option);
  bool init(uint64_t width, uint64_t height, CIP_Vector<CIP_NupElement*>& elements, const CIP_NupOption& option);
  bool decide_rotation(CIP_Vector<CIP_NupElement*>& elements);
  void rotate_for_landscape_pages();
  void rotate_for_portrait_pages();
  bool arrange(CIP_Vector<CIP_NupElement*>& elements);
  void apply_rotation(CIP_Vector<CIP_NupElement*>& elements);

 private:
  void assign_angles(CIP_Vector<CIP_NupElement*>& elements);
  bool one_row() const { return rows == 1 && columns > 1; }
  bool one_column() const { return columns == 1 && rows > 1; }
};

}  // namespace cip
