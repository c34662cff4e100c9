/*
 * Scales a run-length image by chaining two one-axis passes, the second taking the engine that the
 * first returns. The width pass sits where lines are fewer: 1000 lines cut to 500 are reduced
 * first, 500 enlarged to 1000 last.
 */
#include "core/scale/source/cip_scalenntzrle.h"

#include "core/scale/source/cip_scaleheightnntzrle.h"
#include "core/scale/source/cip_scalewidthnntzrle.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_ScaleNNTZRLE::engine(CIP_Engine* input, uint64_t width, uint64_t height) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleNNTZRLE::engine()");
    return nullptr;
  }
  if (height < input->header()->height) {
    CIP_Engine* scaled = CIP_ScaleHeightNNTZRLE(manager_).engine(input, height);
    return CIP_ScaleWidthNNTZRLE(manager_).engine(scaled, width);
  }
  CIP_Engine* scaled = CIP_ScaleWidthNNTZRLE(manager_).engine(input, width);
  return CIP_ScaleHeightNNTZRLE(manager_).engine(scaled, height);
}

}  // namespace cip
