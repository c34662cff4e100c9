/*
 * Checks the request and the sample format, then has the instance choice pick the engine type that
 * is built on the input.
 */
#include "core/scale/source/cip_scaleshrinkli.h"

#include "core/scale/source/cip_scaleliinstance.h"
#include "core/scale/source/cip_scaleshrinkliengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/engine/cip_buildengine.h"

namespace cip {

CIP_Engine* CIP_ScaleShrinkLI::engine(CIP_Engine* input, uint64_t width, uint64_t height, bool use_fixed_real) {
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleShrinkLI::engine()");
    return nullptr;
  }
  // Tested before the format, so an unsupported format still passes through when both sizes stay.
  if (width == header->width && height == header->height) return input;
  if (!cip_scale_li_supported(header)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ScaleShrinkLI::engine()");
    return nullptr;
  }
  // The lambda's argument only carries the engine class as its nested type; its value is not used.
  return cip_scale_li_instance<CIP_ScaleShrinkLIEngine>(header, use_fixed_real, [&](auto engine) {
    return build_engine<typename decltype(engine)::type>(input, width, height);
  });
}

}  // namespace cip
