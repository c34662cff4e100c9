/*
 * Builds the 1-bit mirror engine behind the input, unless the image is one pixel wide.
 */
#include "core/mirror/source/cip_mirrorx1bit.h"

#include "core/mirror/source/cip_mirrorx1bitengine.h"
#include "framework/engine/cip_buildengine.h"

namespace cip {

CIP_Engine* CIP_MirrorX1Bit::engine(CIP_Engine* input) {
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_MirrorX1Bit::engine()", 50);
    return nullptr;
  }
  // A single column is its own mirror image, so the caller gets the input engine itself back.
  if (header->width == 1) return input;
  return build_engine<CIP_MirrorX1BitEngine>(input);
}

}  // namespace cip
