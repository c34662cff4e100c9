/*
 * Sets up the cubic-convolution width pass, falling back to simpler routes where no interpolation
 * is possible or needed. Formats are checked only after those routes, so they do not depend on
 * cubic support.
 */
#include "core/scale/source/cip_scalewidthcc.h"

#include "core/scale/source/cip_scalewidthccengine.h"
#include "core/scale/source/cip_scalewidthnn.h"
#include "core/scale/source/cip_scaleliinstance.h"
#include "framework/engine/cip_buildengine.h"

namespace cip {

CIP_Engine* CIP_ScaleWidthCC::engine(CIP_Engine* input, uint64_t width, bool use_fixed_real, double a) {
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleWidthCC::engine()");
    return nullptr;
  }
  if (width == header->width) return input;
  if (header->width == 1) return CIP_ScaleWidthNN(manager_).engine(input, width);
  if (!cip_scale_li_supported(header)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ScaleWidthCC::engine()");
    return nullptr;
  }
  // The helper chooses the engine class and passes it as a tag object, of which only the nested
  // type is used.
  return cip_scale_li_instance<CIP_ScaleWidthCCEngine>(header, use_fixed_real, [&](auto engine) {
    return build_engine<typename decltype(engine)::type>(input, width, a, uint16_t{0});
  });
}

}  // namespace cip
