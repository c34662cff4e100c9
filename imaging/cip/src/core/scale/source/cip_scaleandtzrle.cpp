/*
 * Scales run-length images by feeding the engine of one direction into that of the other.
 */
#include "core/scale/source/cip_scaleandtzrle.h"

#include "core/scale/source/cip_scaleheightandtzrle.h"
#include "core/scale/source/cip_scalewidthandtzrle.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_ScaleANDTZRLE::engine(CIP_Engine* input, uint64_t width, uint64_t height) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleANDTZRLE::engine()");
    return nullptr;
  }
  // From 200 to 100 lines, the width pass then has 100 lines to handle. An equal height takes the
  // other branch, with the width first.
  if (height < input->header()->height) {
    CIP_Engine* scaled = CIP_ScaleHeightANDTZRLE(manager_).engine(input, height);
    return CIP_ScaleWidthANDTZRLE(manager_).engine(scaled, width);
  }
  CIP_Engine* scaled = CIP_ScaleWidthANDTZRLE(manager_).engine(input, width);
  return CIP_ScaleHeightANDTZRLE(manager_).engine(scaled, height);
}

}  // namespace cip
