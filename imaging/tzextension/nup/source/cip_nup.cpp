/*
 * Builds an N-up sheet by drawing pages one after another onto a sheet engine. engine() checks the
 * grid and the pixel formats, unifies them on request and makes one element per cell. The layout
 * step then orders and turns the elements, the scaling step follows, and each page is rotated,
 * scaled and written over the result so far. The elements are destroyed before returning unless
 * the caller passes a vector, which keeps them on success.
 */
#include "nup/source/cip_nup.h"

#include "core/operation/cip_overwrite.h"
#include "core/rotate/source/cip_rotate90.h"
#include "core/scale/source/cip_scale.h"
#include "core/unifyattributes/cip_unifyattributes.h"
#include "core/unifyattributes/cip_unifyattributespolicy.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"
#include "nup/source/cip_layoutnupelements.h"
#include "nup/source/cip_nupelement.h"
#include "nup/source/cip_nupoption.h"
#include "nup/source/cip_scalenupelements.h"

namespace cip {

namespace {

// A 16 x 16 grid is the limit by count; 17 x 16 = 272 is refused before any element is made.
constexpr uint64_t kMaxCells = 256;

// Raw u_integer without a palette: 8 bits per sample, or 1 bit with one sample.
bool accepted(const CIP_Header* h) {
  return h && h->is_raw() && h->data_type() == CIP_DataType_u_integer::instance() && h->palette().empty() &&
         (h->bits_per_sample == 8 || (h->bits_per_sample == 1 && h->samples_per_pixel == 1));
}

// Neither header may be null; engine() runs accepted() on both first.
bool same_format(const CIP_Header* a, const CIP_Header* b) {
  return a->bits_per_sample == b->bits_per_sample && a->samples_per_pixel == b->samples_per_pixel &&
         a->data_type() == b->data_type() && a->encode_type() == b->encode_type() &&
         a->color_type() == b->color_type();
}

void destroy_all(CIP_Vector<CIP_NupElement*>& elements) {
  for (CIP_NupElement*& e : elements) {
    cip_destroy(e);
    e = nullptr;
  }
}

// The caller's vector shares the elements; it must never keep destroyed ones.
void clear_entries(CIP_Vector<CIP_NupElement*>* elements) {
  if (elements)
    for (CIP_NupElement*& e : *elements) e = nullptr;
}

}  // namespace

CIP_Engine* CIP_Nup::engine(CIP_Engine* sheet, const CIP_Vector<CIP_Engine*>& pages, const CIP_NupOption& option,
                            const CIP_Vector<CIP_NupPageScaler>* page_scalers, CIP_Vector<CIP_NupElement*>* elements) {
  // An empty grid or one whose cell count wraps is as unusable as an oversized one.
  uint64_t n = 0;
  if (option.rows == 0 || option.columns == 0 || !cip_mul(option.rows, option.columns, &n) || n > kMaxCells ||
      !sheet || !sheet->header() || !option.scale) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_Nup::engine()");
    return nullptr;
  }
  const CIP_Header* sheet_header = sheet->header();
  bool formats_ok = accepted(sheet_header);
  // Null pages are skipped, while pages beyond the last cell are checked although they are not
  // drawn.
  for (size_t i = 0; formats_ok && i < pages.size(); ++i) {
    if (!pages[i]) continue;
    const CIP_Header* h = pages[i]->header();
    formats_ok = accepted(h) && (option.unify != 0 || same_format(h, sheet_header));
  }
  if (!formats_ok) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_Nup::engine()");
    return nullptr;
  }

  // Extra pages are ignored: six pages on a 2 x 2 grid use four.
  const size_t used = pages.size() < n ? pages.size() : static_cast<size_t>(n);
  CIP_Vector<CIP_Engine*> inputs(manager_);
  if (!inputs.assign(pages.begin(), pages.begin() + static_cast<std::ptrdiff_t>(used))) return nullptr;
  if (option.unify == 1) {
    // The sheet goes in first, so all[0] is the sheet afterwards and the rest line up with inputs.
    // Its header is fetched again because the layout takes the sheet size from it.
    CIP_Vector<CIP_Engine*> all(manager_);
    if (!all.push_back(sheet)) return nullptr;
    for (CIP_Engine* page : inputs)
      if (!all.push_back(page)) return nullptr;
    if (!CIP_UnifyAttributes(manager_).unify(all, CIP_UnifyAttributesPolicy(true))) return nullptr;
    sheet = all[0];
    if (!sheet || !sheet->header() || !inputs.assign(all.begin() + 1, all.end())) return nullptr;
    sheet_header = sheet->header();
  }

  CIP_Vector<CIP_NupElement*> made(manager_);
  // Slots start as null, so destroy_all() meets no stray pointer when a creation fails halfway.
  if (!made.assign(static_cast<size_t>(n), nullptr)) return nullptr;
  for (uint64_t i = 0; i < n; ++i) {
    // Cells past the last page still get an element, since the layout wants exactly one per cell.
    CIP_Engine* page = i < inputs.size() ? inputs[i] : nullptr;
    CIP_Scale* scale = option.scale;
    // Scalers are matched by page position, so this must happen before the layout reorders the
    // list. A null scaler falls back to option.scale.
    if (page_scalers && i < page_scalers->size() && (*page_scalers)[i].second) scale = (*page_scalers)[i].second;
    made[i] = manager_->create<CIP_NupElement>(page, scale, i);
    if (!made[i]) {
      destroy_all(made);
      return nullptr;
    }
  }

  CIP_LayoutNupElements layout{};
  if (!layout.layout(sheet_header->width, sheet_header->height, made, option)) {
    destroy_all(made);
    return nullptr;
  }
  CIP_ScaleNupElements scaling{};
  if (!scaling.scale(sheet_header->width, sheet_header->height, made, option)) {
    destroy_all(made);
    return nullptr;
  }

  if (elements) {
    // Until this point a failure leaves the caller's vector untouched. From here on it shares its
    // pointers with made, so whoever destroys made must also clear the vector's entries.
    destroy_all(*elements);
    if (!elements->assign(made.begin(), made.end())) {
      destroy_all(made);
      clear_entries(elements);
      return nullptr;
    }
  }

  CIP_Engine* result = sheet;
  for (CIP_NupElement* e : made) {
    if (!e->has_page()) continue;
    // The turn comes first because the target size is applied to the turned page.
    CIP_Engine* page = CIP_Rotate90(manager_).engine(e->page(), e->rotation_angle());
    if (page) page = e->scale()->engine(page, e->target_width(), e->target_height());
    if (page)
      page = CIP_Overwrite(manager_).engine(result, page, static_cast<int64_t>(e->cell_rect().left),
                                            static_cast<int64_t>(e->cell_rect().top));
    if (!page) {
      result = nullptr;
      break;
    }
    // The next page is drawn over this result. If no element has a page, the sheet itself is
    // returned.
    result = page;
  }
  if (!result || !elements) {
    destroy_all(made);
    clear_entries(elements);
  }
  return result;
}

}  // namespace cip
