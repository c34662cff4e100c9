#include "scalelightness/source/cip_scalemaxlightness.h"

#include <algorithm>

#include "core/colorspace/cip_colorspace.h"
#include "core/scale/source/cip_scaleand.h"
#include "core/scale/source/cip_scalenn.h"
#include "core/scale/source/cip_scaleor.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"
#include "scalelightness/source/cip_scalelightness.h"
#include "scalelightness/source/cip_scalelightness8xnr.h"

namespace cip {

CIP_Engine* cip_scale_lightness_variant(CIP_Manager* manager, CIP_Engine* input, uint64_t width, uint64_t height,
                                        bool darkest) {
  const CIP_Header* header = input->header();
  if (width == header->width && height == header->height) return input;
  if (header->bits_per_sample == 1) {
    // In gray 1 is white, in every other colour type 1 is black.
    const bool one_is_light = header->color_type() == CIP_ColorType_gray::instance();
    if (darkest != one_is_light) return CIP_ScaleOR(manager).engine(input, width, height);
    return CIP_ScaleAND(manager).engine(input, width, height);
  }
  CIP_Engine* enlarged =
      CIP_ScaleNN(manager).engine(input, std::max(header->width, width), std::max(header->height, height));
  if (!enlarged) return nullptr;
  // Nothing left to reduce: the enlargement is the result, and no lightness
  // branch is left unread.
  if (enlarged->header()->width == width && enlarged->header()->height == height) return enlarged;
  CIP_Vector<CIP_Engine*> branches = enlarged->branch(2);
  if (branches.size() != 2) return nullptr;
  CIP_Engine* lightness = CIP_ColorSpace(manager).engine(branches[1], CIP_ColorType_gray::instance());
  return CIP_ScaleLightness8xNR(manager).engine(branches[0], lightness, width, height, darkest ? 1 : 0);
}

CIP_Engine* CIP_ScaleMaxLightness::engine(CIP_Engine* input, uint64_t width, uint64_t height) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleMaxLightness::engine()");
    return nullptr;
  }
  if (!cip_scale_lightness_eligible(input->header())) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ScaleMaxLightness::engine()");
    return nullptr;
  }
  return cip_scale_lightness_variant(manager_, input, width, height, false);
}

}  // namespace cip
