/*
 * Prepares the inputs of a pixel operation in a fixed order: base at index 0, overlay at 1, mask
 * at 2. Clipping replaces the overlay and mask entries by cropped engines, so later steps see the
 * cut sizes. A negative position turns into a crop offset in the overlay, a positive one into the
 * unsigned position given to create_engine.
 */
#include "core/operation/cip_oppixels.h"

#include <algorithm>

#include "core/crop/source/cip_crop.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_OpPixels::engine(CIP_Engine* base, CIP_Engine* overlay, CIP_Engine* mask, int64_t x, int64_t y) {
  CIP_Vector<CIP_Engine*> inputs(manager_);
  if (!inputs.push_back(base) || !inputs.push_back(overlay)) return nullptr;
  // A null mask is left out, so a masked operation then fails in check for having too few inputs.
  if (mask && !inputs.push_back(mask)) return nullptr;
  if (!check(inputs, x, y)) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_OpPixels<OPBin>::engine()", 134);
    return nullptr;
  }
  if (!overlaps(inputs, x, y)) {
    // The base is returned as the result, so the engines that are no longer needed are destroyed
    // here.
    overlay->destroy();
    cip_destroy(mask);
    return base;
  }
  uint64_t nx = 0, ny = 0;
  if (!clip(inputs, x, y, &nx, &ny)) return nullptr;
  return create_engine(inputs, nx, ny);
}

bool CIP_OpPixels::check(const CIP_Vector<CIP_Engine*>& inputs, int64_t, int64_t) const {
  if (inputs.size() < input_count()) return false;
  for (size_t i = 0; i < input_count(); ++i)
    if (!inputs[i] || !inputs[i]->header()) return false;
  return true;
}

// With a base 100 wide, x = 99 still covers one column and x = 100 none; with an overlay 30 wide,
// x = -29 leaves one column and x = -30 none.
bool CIP_OpPixels::overlaps(const CIP_Vector<CIP_Engine*>& inputs, int64_t x, int64_t y) const {
  const CIP_Header& base = *inputs[0]->header();
  const CIP_Header& overlay = *inputs[1]->header();
  if (x > 0 && cip_after_origin(x) >= base.width) return false;
  if (y > 0 && cip_after_origin(y) >= base.height) return false;
  if (x < 0 && cip_before_origin(x) >= overlay.width) return false;
  if (y < 0 && cip_before_origin(y) >= overlay.height) return false;
  return true;
}

// Needs overlaps to have passed, or width - px and height - py could wrap or be 0. For a base 100
// wide and an overlay 80 wide at x = 30, the first crop asks for 80 columns and the second for 70.
// The inputs entry changes only once both crops succeeded.
bool CIP_OpPixels::clip_overlay(CIP_Vector<CIP_Engine*>& inputs, int64_t x, int64_t y, uint64_t* out_x,
                                uint64_t* out_y) {
  const uint64_t ox = cip_before_origin(x), oy = cip_before_origin(y);
  const uint64_t px = cip_after_origin(x), py = cip_after_origin(y);
  const uint64_t width = inputs[0]->header()->width, height = inputs[0]->header()->height;
  const CIP_Header& overlay = *inputs[1]->header();
  CIP_Engine* cut = CIP_Crop(manager_).engine(inputs[1], ox, oy, std::min(overlay.width, width),
                                              std::min(overlay.height, height));
  // The second cut ends the overlay at the base's right and bottom edges.
  if (cut) cut = CIP_Crop(manager_).engine(cut, 0, 0, width - px, height - py);
  if (!cut) return false;
  inputs[1] = cut;
  *out_x = px;
  *out_y = py;
  return true;
}

bool CIP_OpPixels::clip(CIP_Vector<CIP_Engine*>& inputs, int64_t x, int64_t y, uint64_t* out_x, uint64_t* out_y) {
  if (!clip_overlay(inputs, x, y, out_x, out_y)) return false;
  if (input_count() < 3) return true;
  const CIP_Header& overlay = *inputs[1]->header();
  // The mask gets the overlay's crop offset and its already clipped size, so clip_overlay must run
  // first for the two to stay aligned.
  CIP_Engine* cut = CIP_Crop(manager_).engine(inputs[2], cip_before_origin(x), cip_before_origin(y), overlay.width,
                                              overlay.height);
  if (!cut) return false;
  inputs[2] = cut;
  return true;
}

}  // namespace cip
