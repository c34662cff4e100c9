#include "core/scale/source/cip_scaleheightor.h"

#include "core/scale/source/cip_scaleheightnn.h"
#include "core/scale/source/cip_scaleheightorengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/engine/cip_buildengine.h"

namespace cip {

CIP_Engine* CIP_ScaleHeightOR::engine(CIP_Engine* input, uint64_t height) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleHeightOR::engine()");
    return nullptr;
  }
  const CIP_Header* header = input->header();
  const uint64_t old_height = header->height;
  if (height == old_height) return input;
  if (old_height != 1 && old_height >= height) {
    // The engine's initiate checks the format.
    return build_engine<CIP_ScaleHeightOREngine>(input, height);
  }
  // Nothing to combine when enlarging: each output pixel has one source pixel.
  if (header->bits_per_sample == 1 && header->samples_per_pixel == 1)
    return CIP_ScaleHeightNN(manager_).engine(input, height);
  CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ScaleHeightOR::engine()");
  return nullptr;
}

}  // namespace cip
