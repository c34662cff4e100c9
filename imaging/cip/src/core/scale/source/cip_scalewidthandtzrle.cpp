/*
 * Places the run-length AND width engine behind the input, or returns the input itself when the
 * width is already right; a null input or header is reported.
 */
#include "core/scale/source/cip_scalewidthandtzrle.h"

#include "core/scale/source/cip_scalewidthandtzrleengine.h"
#include "framework/engine/cip_buildengine.h"

namespace cip {

CIP_Engine* CIP_ScaleWidthANDTZRLE::engine(CIP_Engine* input, uint64_t width) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleWidthANDTZRLE::engine()");
    return nullptr;
  }
  if (width == input->header()->width) return input;
  // The engine's initiate checks the format.
  return build_engine<CIP_ScaleWidthANDTZRLEEngine>(input, width);
}

}  // namespace cip
