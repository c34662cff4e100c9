/*
 * Clips a crop rectangle to the input's size and builds the crop engine on top of that input.
 */
#include "core/tzrle/cip_croptzrle.h"

#include "core/tzrle/cip_croptzrleengine.h"
#include "framework/engine/cip_buildengine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

uint32_t narrow(uint64_t value) { return value > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(value); }

}  // namespace

CIP_Engine* CIP_CropTZRLE::engine(CIP_Engine* input, uint64_t x, uint64_t y, uint64_t width, uint64_t height) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_CropTZRLE::engine()");
    return nullptr;
  }
  const CIP_Header* header = input->header();
  const uint64_t w = header->width, h = header->height;
  // A rectangle covering the whole image needs no engine, so the caller may get input itself back.
  if (x == 0 && y == 0 && width >= w && height >= h) return input;
  // Testing x < w first keeps w - x from wrapping; an x outside the image is refused later in
  // initiate().
  if (x < w && width > w - x) width = w - x;
  if (y < h && height > h - y) height = h - y;
  return build_engine<CIP_CropTZRLEEngine>(input, narrow(x), narrow(y),
                                                                       narrow(width), narrow(height));
}

}  // namespace cip
