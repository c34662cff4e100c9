/*
 * Hands back the input itself when the height stays, otherwise has build_engine make the
 * run-length nearest-neighbour engine on it; a null input or one without a header is reported.
 */
#include "core/scale/source/cip_scaleheightnntzrle.h"

#include "core/scale/source/cip_scaleheightnntzrleengine.h"
#include "framework/engine/cip_buildengine.h"

namespace cip {

CIP_Engine* CIP_ScaleHeightNNTZRLE::engine(CIP_Engine* input, uint64_t height) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleHeightNNTZRLE::engine()");
    return nullptr;
  }
  if (height == input->header()->height) return input;
  // The engine's initiate checks the format.
  return build_engine<CIP_ScaleHeightNNTZRLEEngine>(input, height);
}

}  // namespace cip
