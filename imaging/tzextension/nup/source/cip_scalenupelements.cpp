#include "nup/source/cip_scalenupelements.h"

#include <algorithm>

#include "framework/manager/cip_manager.h"
#include "nup/source/cip_nupelement.h"
#include "nup/source/cip_nupoption.h"

namespace cip {

namespace {

bool extent(uint64_t count, uint64_t gap, uint64_t first, uint64_t last, uint64_t* out) {
  uint64_t gaps = 0;
  return cip_mul(count - 1, gap, &gaps) && cip_add(gaps, count, out) && cip_add(*out, first, out) &&
         cip_add(*out, last, out);
}

// Rounds halves away from zero; a size never drops to 0.
uint64_t nearest_size(double v) {
  const double r = v >= 0.0 ? v + 0.5 : v - 0.5;
  const uint64_t size = r >= 1.0 ? static_cast<uint64_t>(r) : 0;
  return size == 0 ? 1 : size;
}

}  // namespace

bool CIP_ScaleNupElements::scale(uint64_t width, uint64_t height, CIP_Vector<CIP_NupElement*>& elements,
                                 const CIP_NupOption& option) {
  if (elements.empty()) return false;
  bool any_page = false;
  for (const CIP_NupElement* e : elements) any_page = any_page || (e && e->has_page());
  if (!any_page) return true;
  if (!init(width, height, elements, option)) return false;

  // Cells: the remainder of the division goes one pixel each to the first
  // columns and rows.
  const uint64_t aw = width - (columns - 1) * horizontal_gap - right_margin - left_margin;
  const uint64_t cw = aw / columns;
  const uint64_t rw = aw % columns;
  const uint64_t ah = height - (rows - 1) * vertical_gap - bottom_margin - top_margin;
  const uint64_t ch = ah / rows;
  const uint64_t rh = ah % rows;
  const uint64_t cells = std::min<uint64_t>(cell_count, elements.size());
  for (uint64_t c = 0; c < cells; ++c) {
    CIP_NupElement* e = elements[c];
    if (!e) continue;
    const uint64_t i = c / columns;
    const uint64_t j = c % columns;
    e->set_rect(j * (cw + horizontal_gap) + left_margin + std::min(j, rw),
                i * (ch + vertical_gap) + top_margin + std::min(i, rh), j < rw ? cw + 1 : cw,
                i < rh ? ch + 1 : ch);
  }

  double factor = 0.0;
  const bool common = common_factor != 0 || snap != 0;
  if (common) {
    bool first = true;
    for (uint64_t c = 0; c < cells; ++c) {
      const CIP_NupElement* e = elements[c];
      if (!e || !e->has_page() || e->sheet_width() == 0 || e->sheet_height() == 0) continue;
      const double f = std::min(static_cast<double>(e->cell_rect().width()) / static_cast<double>(e->sheet_width()),
                                static_cast<double>(e->cell_rect().height()) / static_cast<double>(e->sheet_height()));
      if (first || f < factor) factor = f;
      first = false;
    }
    if (snap != 0 && presets) {
      double best = 0.0;
      for (double p : *presets) {
        const double s = p * 0.01;
        if (p > 0.0 && s <= factor && s > best) best = s;
      }
      if (best > 0.0) factor = best;
    }
  }

  for (uint64_t c = 0; c < cells; ++c) {
    CIP_NupElement* e = elements[c];
    if (!e || !e->has_page()) continue;
    const uint64_t cell_w = e->cell_rect().width();
    const uint64_t cell_h = e->cell_rect().height();
    // A headerless or empty page keeps a 1 x 1 target rather than dividing by 0.
    const double pw = static_cast<double>(std::max<uint64_t>(e->sheet_width(), 1));
    const double ph = static_cast<double>(std::max<uint64_t>(e->sheet_height(), 1));
    const double dcw = static_cast<double>(cell_w);
    const double dch = static_cast<double>(cell_h);
    uint64_t w = 0;
    uint64_t h = 0;
    if (common) {
      w = nearest_size(pw * factor);
      h = nearest_size(ph * factor);
    } else if (dcw >= (1.0 / ph) * pw * dch) {
      w = nearest_size(dch * (1.0 / ph) * pw);
      h = cell_h;
    } else {
      w = cell_w;
      h = nearest_size(dcw / pw * ph);
    }
    e->set_target(w, h);
    // Rounding never takes a page past its cell; the clamp only guards the offset.
    const uint64_t x = e->cell_rect().left + (std::max(cell_w, w) - w) / 2;
    const uint64_t y = e->cell_rect().top + (std::max(cell_h, h) - h) / 2;
    e->set_rect(x, y, w, h);
  }
  return true;
}

bool CIP_ScaleNupElements::init(uint64_t width, uint64_t height, CIP_Vector<CIP_NupElement*>&,
                                const CIP_NupOption& option) {
  manager = option.manager();
  sheet_width = width;
  sheet_height = height;
  rows = option.rows;
  columns = option.columns;
  top_margin = option.top_margin;
  bottom_margin = option.bottom_margin;
  left_margin = option.left_margin;
  right_margin = option.right_margin;
  horizontal_gap = option.horizontal_gap;
  vertical_gap = option.vertical_gap;
  common_factor = option.common_factor;
  snap = option.snap;
  presets = &option.presets;
  uint64_t need = 0;
  if (columns == 0 || rows == 0 || !cip_mul(rows, columns, &cell_count) ||
      !extent(columns, horizontal_gap, right_margin, left_margin, &need) || need > width) {
    CIP_REPORT(manager, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleNupElements::init()");
    return false;
  }
  if (!extent(rows, vertical_gap, bottom_margin, top_margin, &need) || need > height) {
    CIP_REPORT(manager, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleNupElements::init()");
    return false;
  }
  return true;
}

}  // namespace cip
