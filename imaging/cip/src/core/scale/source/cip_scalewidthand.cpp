/*
 * Selects how a line's width is changed under the AND rule: the same width returns the input, a
 * reduction builds the AND engine, and an enlargement is accepted only for raw one-sample 1-bit
 * images.
 */
#include "core/scale/source/cip_scalewidthand.h"

#include "core/scale/source/cip_scalenn.h"
#include "core/scale/source/cip_scalewidthandengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/engine/cip_buildengine.h"

namespace cip {

CIP_Engine* CIP_ScaleWidthAND::engine(CIP_Engine* input, uint64_t width) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleWidthAND::engine()");
    return nullptr;
  }
  const CIP_Header* header = input->header();
  if (width == header->width) return input;
  if (width > header->width) {
    // When enlarging there are no groups of source pixels to combine, so pixels are simply
    // repeated by nearest neighbour.
    if (header->bits_per_sample == 1 && header->samples_per_pixel == 1 && header->is_raw())
      return CIP_ScaleNN(manager_).engine(input, width, header->height);
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ScaleWidthAND::engine()");
    return nullptr;
  }
  // A reduction, also to 0: the engine's initiate checks size and format.
  return build_engine<CIP_ScaleWidthANDEngine>(input, width);
}

}  // namespace cip
