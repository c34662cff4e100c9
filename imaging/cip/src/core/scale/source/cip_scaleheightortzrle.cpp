/*
 * Hands back the input itself when the height stays, otherwise has build_engine make the
 * run-length OR engine on it; a null input or one without a header is reported.
 */
#include "core/scale/source/cip_scaleheightortzrle.h"

#include "core/scale/source/cip_scaleheightortzrleengine.h"
#include "framework/engine/cip_buildengine.h"

namespace cip {

CIP_Engine* CIP_ScaleHeightORTZRLE::engine(CIP_Engine* input, uint64_t height) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleHeightORTZRLE::engine()");
    return nullptr;
  }
  if (height == input->header()->height) return input;
  // The engine's initiate checks the format.
  return build_engine<CIP_ScaleHeightORTZRLEEngine>(input, height);
}

}  // namespace cip
