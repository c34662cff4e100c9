/*
 * Builds a run-length OR reduction from a height and a width pass, the second fed by the engine of
 * the first. A height that stays or grows goes last, which keeps the width pass on the smaller
 * number of lines.
 */
#include "core/scale/source/cip_scaleortzrle.h"

#include "core/scale/source/cip_scaleheightortzrle.h"
#include "core/scale/source/cip_scalewidthortzrle.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_ScaleORTZRLE::engine(CIP_Engine* input, uint64_t width, uint64_t height) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleORTZRLE::engine()");
    return nullptr;
  }
  if (height < input->header()->height) {
    CIP_Engine* scaled = CIP_ScaleHeightORTZRLE(manager_).engine(input, height);
    return CIP_ScaleWidthORTZRLE(manager_).engine(scaled, width);
  }
  CIP_Engine* scaled = CIP_ScaleWidthORTZRLE(manager_).engine(input, width);
  return CIP_ScaleHeightORTZRLE(manager_).engine(scaled, height);
}

}  // namespace cip
