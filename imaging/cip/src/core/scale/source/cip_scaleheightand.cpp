#include "core/scale/source/cip_scaleheightand.h"

#include "core/scale/source/cip_scalenn.h"
#include "core/scale/source/cip_scaleheightandengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/engine/cip_buildengine.h"

namespace cip {

CIP_Engine* CIP_ScaleHeightAND::engine(CIP_Engine* input, uint64_t height) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleHeightAND::engine()");
    return nullptr;
  }
  const CIP_Header* header = input->header();
  if (height == header->height) return input;
  if (height > header->height) {
    if (header->bits_per_sample == 1 && header->samples_per_pixel == 1 && header->is_raw())
      return CIP_ScaleNN(manager_).engine(input, header->width, height);
    // This refusal's text has no "()", as callers have always seen it.
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ScaleHeightAND::engine");
    return nullptr;
  }
  // A reduction, also to 0: the engine's initiate checks size and format.
  return build_engine<CIP_ScaleHeightANDEngine>(input, height);
}

}  // namespace cip
