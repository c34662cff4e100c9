#include "scalelightness/source/cip_scaleminlightness.h"

#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"
#include "scalelightness/source/cip_scalelightness.h"
#include "scalelightness/source/cip_scalemaxlightness.h"

namespace cip {

CIP_Engine* CIP_ScaleMinLightness::engine(CIP_Engine* input, uint64_t width, uint64_t height) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleMinLightness::engine()");
    return nullptr;
  }
  if (!cip_scale_lightness_eligible(input->header())) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ScaleMinLightness::engine()");
    return nullptr;
  }
  return cip_scale_lightness_variant(manager_, input, width, height, true);
}

}  // namespace cip
