/*
 * Checks the input and hands the work to one of two scalers, depending on the flag given at
 * construction: the minimum scaler when it is non-zero, the maximum scaler otherwise. Missing
 * input and unsupported formats are reported and answered with null.
 */
#include "scalelightness/source/cip_scalelightness.h"

#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"
#include "scalelightness/source/cip_scalemaxlightness.h"
#include "scalelightness/source/cip_scaleminlightness.h"

namespace cip {

// Reads the header without a null test, so callers have to check it first, as engine() does.
bool cip_scale_lightness_eligible(const CIP_Header* header) {
  if (!header->is_raw() || !header->palette().empty() || header->data_type() != CIP_DataType_u_integer::instance())
    return false;
  return (header->bits_per_sample == 1 && header->samples_per_pixel == 1) || header->bits_per_sample == 8;
}

CIP_Engine* CIP_ScaleLightness::engine(CIP_Engine* input, uint64_t width, uint64_t height) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleLightness::engine()");
    return nullptr;
  }
  if (!cip_scale_lightness_eligible(input->header())) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ScaleLightness::engine()");
    return nullptr;
  }
  if (darkest_) return CIP_ScaleMinLightness(manager_).engine(input, width, height);
  return CIP_ScaleMaxLightness(manager_).engine(input, width, height);
}

}  // namespace cip
