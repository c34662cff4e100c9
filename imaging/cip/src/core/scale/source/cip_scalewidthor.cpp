#include "core/scale/source/cip_scalewidthor.h"

#include "core/scale/source/cip_scalewidthnn.h"
#include "core/scale/source/cip_scalewidthorengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/engine/cip_buildengine.h"

namespace cip {

CIP_Engine* CIP_ScaleWidthOR::engine(CIP_Engine* input, uint64_t width) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleWidthOR::engine()");
    return nullptr;
  }
  const CIP_Header* header = input->header();
  const uint64_t old_width = header->width;
  if (width == old_width) return input;
  if (old_width != 1 && old_width >= width) {
    // The engine's initiate checks the format.
    return build_engine<CIP_ScaleWidthOREngine>(input, width);
  }
  // Nothing to combine when enlarging: each output pixel has one source pixel.
  if (header->bits_per_sample == 1 && header->samples_per_pixel == 1)
    return CIP_ScaleWidthNN(manager_).engine(input, width);
  CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ScaleWidthOR::engine()");
  return nullptr;
}

}  // namespace cip
