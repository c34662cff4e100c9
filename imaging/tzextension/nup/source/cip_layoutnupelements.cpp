/*
 * Lays out one N-up sheet: it works out the cell size, picks the turns for portrait, landscape and
 * square pages, and puts the elements into cell order. layout() runs the steps in a fixed order,
 * because each one reads fields the earlier ones set. init() fills the record, decide_rotation()
 * may change the angles, steps and filling direction before arrange() places the elements by them,
 * and apply_rotation() reads the angles last. The element list is rewritten in place, so its index
 * means the page on entry and the cell afterwards.
 */
#include "nup/source/cip_layoutnupelements.h"

#include "framework/manager/cip_manager.h"
#include "nup/source/cip_nupelement.h"
#include "nup/source/cip_nupoption.h"

namespace cip {

namespace {

// count + (count - 1) * gap + first + last, false when it does not fit 64 bits.
bool grid_extent(uint64_t count, uint64_t gap, uint64_t first, uint64_t last, uint64_t* extent) {
  // count must be at least 1, or count - 1 would wrap; init() tests for zero first. Each cell
  // counts as one unit, the least it may have: 2 cells, a gap of 10 and margins of 5 give 10 + 2 +
  // 5 + 5 = 22.
  uint64_t gaps = 0;
  return cip_mul(count - 1, gap, &gaps) && cip_add(gaps, count, extent) && cip_add(*extent, first, extent) &&
         cip_add(*extent, last, extent);
}

bool has_any_page(const CIP_Vector<CIP_NupElement*>& elements) {
  for (const CIP_NupElement* e : elements)
    if (e && e->has_page()) return true;
  return false;
}

}  // namespace

bool CIP_LayoutNupElements::layout(uint64_t width, uint64_t height, CIP_Vector<CIP_NupElement*>& elements,
                                   const CIP_NupOption& option) {
  if (elements.empty()) return false;
  // A sheet without pages succeeds before init() runs, so its grid is not checked and its elements
  // keep their order.
  if (!has_any_page(elements)) return true;
  if (!init(width, height, elements, option)) return false;
  if (!decide_rotation(elements)) return false;
  apply_rotation(elements);
  return true;
}

bool CIP_LayoutNupElements::init(uint64_t width, uint64_t height, CIP_Vector<CIP_NupElement*>& elements,
                                 const CIP_NupOption& option) {
  CIP_Manager* manager = option.manager();
  this->option = &option;
  rows = option.rows;
  columns = option.columns;
  sheet_width = width;
  sheet_height = height;
  uint64_t need_width = 0;
  uint64_t need_height = 0;
  // Every cell holds one element, so the list must match the grid exactly.
  if (rows == 0 || columns == 0 || !cip_mul(rows, columns, &cell_count) || elements.size() != cell_count ||
      !grid_extent(columns, option.horizontal_gap, option.right_margin, option.left_margin, &need_width) ||
      need_width > width) {
    CIP_REPORT(manager, CIP_STATUS_ERROR_ARGUMENT, "init()");
    return false;
  }
  if (!grid_extent(rows, option.vertical_gap, option.bottom_margin, option.top_margin, &need_height) ||
      need_height > height) {
    CIP_REPORT(manager, CIP_STATUS_ERROR_ARGUMENT, "init()");
    return false;
  }
  // need = free + columns, so the free space is what is left over the cells.
  cell_width = static_cast<double>((width - need_width + columns) / columns);
  // Both sizes are divided as whole numbers before the cast, so a remainder is dropped, and a cell
  // is at least 1 unit. With a width of 100 and two columns that need 22, (100 - 22 + 2) / 2 gives
  // 40.
  cell_height = static_cast<double>((height - need_height + rows) / rows);
  portrait_angle = landscape_angle = square_angle = 0;
  column_major = option.column_major;
  x_step = option.x_step;
  y_step = option.y_step;
  auto_rotate_mode = option.auto_rotate_mode;
  rotate_mode = option.rotate_mode;
  rotate_code = option.rotate_code;
  return true;
}

bool CIP_LayoutNupElements::decide_rotation(CIP_Vector<CIP_NupElement*>& elements) {
  // A single cell has no order to choose, so arrange() is skipped and the angles stay 0.
  if (rows == 1 && columns == 1) return true;
  bool column_rule = false;
  switch (auto_rotate_mode) {
    case 0: column_rule = true; break;
    case 1:
      // The first page that is portrait or landscape decides for the whole sheet; the breaks leave
      // this loop, not the switch. If there are only square pages, the angles stay 0.
      for (const CIP_NupElement* e : elements) {
        if (!e || !e->has_page()) continue;
        if (e->portrait()) {
          rotate_for_portrait_pages();
          break;
        }
        if (e->landscape()) {
          rotate_for_landscape_pages();
          break;
        }
      }
      column_rule = true;
      break;
    case 2: rotate_for_portrait_pages(); break;
    case 3: rotate_for_landscape_pages(); break;
    default: break;
  }
  // In a single column arrange() takes the direction from y_step alone, so copying x_step lets the
  // horizontal setting choose between top-down and bottom-up.
  if (column_rule && one_column()) y_step = x_step;
  return arrange(elements);
}

// Wide cells already suit landscape pages, so only portrait ones are turned, and square cells
// change nothing. In tall cells the landscape pages get a quarter turn, and the order is adapted
// to the turned sheet except in a single column.
void CIP_LayoutNupElements::rotate_for_landscape_pages() {
  if (cell_width > cell_height) {
    portrait_angle = 90;
    return;
  }
  if (cell_width == cell_height) return;
  // Copies are needed because the grid branches swap the steps, and the second assignment would
  // otherwise read a value the first had just changed.
  const int32_t x = x_step;
  const int32_t y = y_step;
  if (one_row()) {
    portrait_angle = 180;
    landscape_angle = square_angle = 90;
    x_step = -x;
    y_step = -y;
  } else if (one_column()) {
    portrait_angle = 180;
    landscape_angle = square_angle = 90;
  } else if (sheet_height < sheet_width) {
    portrait_angle = 180;
    landscape_angle = square_angle = 90;
    column_major = column_major == 0 ? 1 : 0;
    x_step = -y;
    y_step = x;
  } else {
    // A 2 x 2 grid filled by row with both steps 1 becomes column order with x_step 1 and y_step
    // -1. arrange() then fills cells 2, 0, 3, 1, which reads across and then down once the sheet
    // is turned a quarter clockwise.
    landscape_angle = square_angle = 270;
    column_major = column_major == 0 ? 1 : 0;
    x_step = y;
    y_step = -x;
  }
}

// The counterpart of rotate_for_landscape_pages(): tall cells turn only the landscape pages, and
// wide cells give the portrait pages a quarter turn. A single row keeps its steps here.
void CIP_LayoutNupElements::rotate_for_portrait_pages() {
  if (cell_width < cell_height) {
    landscape_angle = 270;
    return;
  }
  if (cell_width == cell_height) return;
  const int32_t x = x_step;
  const int32_t y = y_step;
  if (one_row()) {
    portrait_angle = square_angle = 270;
    landscape_angle = 180;
  } else if (one_column()) {
    portrait_angle = square_angle = 270;
    landscape_angle = 180;
    // The column reads as a row once the sheet is turned.
    x_step = -x;
    y_step = -x;
  } else if (sheet_height < sheet_width) {
    portrait_angle = square_angle = 90;
    column_major = column_major == 0 ? 1 : 0;
    x_step = -y;
    y_step = x;
  } else {
    portrait_angle = square_angle = 270;
    landscape_angle = 180;
    column_major = column_major == 0 ? 1 : 0;
    x_step = y;
    y_step = -x;
  }
}

bool CIP_LayoutNupElements::arrange(CIP_Vector<CIP_NupElement*>& elements) {
  CIP_Manager* manager = option->manager();
  CIP_Vector<CIP_NupElement*> cells(manager);
  // The new order is built in a second list, since writing into elements directly would overwrite
  // entries not read yet.
  if (!cells.assign(cell_count, nullptr)) return false;
  // Any step but +1 counts as -1, so that every cell gets exactly one element.
  const int64_t xs = x_step == 1 ? 1 : -1;
  const int64_t ys = y_step == 1 ? 1 : -1;
  const int64_t cols = static_cast<int64_t>(columns);
  // Cells are numbered row by row, and the start is the corner the steps lead away from. With 2
  // rows, 3 columns, x_step 1 and y_step -1 it is (2 - 1) * 3 + 0 = 3, the bottom left cell.
  const int64_t start = (ys == 1 ? 0 : static_cast<int64_t>(rows) - 1) * cols + (xs == 1 ? 0 : cols - 1);
  const bool by_row = column_major == 0;
  const uint64_t inner_count = by_row ? columns : rows;
  const uint64_t outer_count = by_row ? rows : columns;
  const int64_t inner_stride = by_row ? xs : ys * cols;
  const int64_t outer_stride = by_row ? ys * cols : xs;
  uint64_t k = 0;
  int64_t line = start;
  for (uint64_t o = 0; o < outer_count; ++o, line += outer_stride) {
    int64_t cell = line;
    for (uint64_t i = 0; i < inner_count; ++i, ++k, cell += inner_stride) {
      CIP_NupElement* e = elements[k];
      if (e) {
        e->set_element_index(k);
        e->set_cell_index(static_cast<uint64_t>(cell));
      }
      cells[static_cast<size_t>(cell)] = e;
    }
  }
  return elements.assign(cells.begin(), cells.end());
}

void CIP_LayoutNupElements::apply_rotation(CIP_Vector<CIP_NupElement*>& elements) {
  // With auto_rotate_mode 0 or a single cell, rotate modes 0 and 1 use rotate_code instead of the
  // angles by page shape.
  const bool by_shape = auto_rotate_mode != 0 && !(rows == 1 && columns == 1);
  switch (rotate_mode) {
    case 0:
      if (by_shape) break;
      // Codes count quarter turns, so 0 and 2 leave a page's shape as it is and cannot improve the
      // fit.
      if (rotate_code != 0 && rotate_code != 2) {
        // Only pages whose shape goes against the cell's are turned.
        for (CIP_NupElement* e : elements) {
          if (!e || !e->has_page()) continue;
          if ((e->landscape() && cell_width < cell_height) || (e->portrait() && cell_height < cell_width))
            e->set_rotation_code(rotate_code);
        }
      }
      return;
    case 1:
      if (by_shape) break;
      if (rotate_code != 0)
        for (CIP_NupElement* e : elements)
          if (e && e->has_page()) e->set_rotation_code(rotate_code);
      return;
    // Modes 2 to 4 add a half turn to the angles chosen so far, which may still be 0.
    case 2: landscape_angle += 180; break;
    case 3: portrait_angle += 180; break;
    case 4:
      portrait_angle += 180;
      landscape_angle += 180;
      square_angle += 180;
      break;
    default: break;
  }
  assign_angles(elements);
}

void CIP_LayoutNupElements::assign_angles(CIP_Vector<CIP_NupElement*>& elements) {
  for (CIP_NupElement* e : elements) {
    if (!e || !e->has_page()) continue;
    // The added half turn can pass a full circle: 270 + 180 = 450 becomes 90, which is code 1.
    const uint64_t angle = (e->portrait() ? portrait_angle : e->landscape() ? landscape_angle : square_angle) % 360;
    if (angle % 90 == 0) e->set_rotation_code(static_cast<int32_t>(angle / 90));
  }
}

}  // namespace cip
