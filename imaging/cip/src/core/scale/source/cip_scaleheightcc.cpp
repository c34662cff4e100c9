/*
 * Picks the way to bring an input to a new height by cubic convolution, building an engine only
 * when the height really changes.
 */
#include "core/scale/source/cip_scaleheightcc.h"

#include "core/scale/source/cip_scaleheightccengine.h"
#include "core/scale/source/cip_scaleheightnn.h"
#include "core/scale/source/cip_scaleliinstance.h"
#include "framework/engine/cip_buildengine.h"

namespace cip {

CIP_Engine* CIP_ScaleHeightCC::engine(CIP_Engine* input, uint64_t height, bool use_fixed_real, double a) {
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleHeightCC::engine()");
    return nullptr;
  }
  if (height == header->height) return input;
  // This comes before the format check, so a one-line input is not refused here for its format.
  if (header->height == 1) return CIP_ScaleHeightNN(manager_).engine(input, height);
  if (!cip_scale_li_supported(header)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ScaleHeightCC::engine()");
    return nullptr;
  }
  // The lambda gets a tag whose nested type is the engine class to build.
  return cip_scale_li_instance<CIP_ScaleHeightCCEngine>(header, use_fixed_real, [&](auto engine) {
    return build_engine<typename decltype(engine)::type>(input, height, a, uint16_t{0});
  });
}

}  // namespace cip
