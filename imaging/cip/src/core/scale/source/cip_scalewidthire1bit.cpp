#include "core/scale/source/cip_scalewidthire1bit.h"

#include "core/scale/source/cip_scalewidthire1bitengine.h"
#include "framework/engine/cip_buildengine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_ScaleWidthIRE1Bit::engine(CIP_Engine* input, uint64_t factor) {
  if (!input) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleWidthIRE1Bit::engine()");
    return nullptr;
  }
  if (factor == 1) return input;
  // A missing header is refused by the engine's initiate.
  return build_engine<CIP_ScaleWidthIRE1BitEngine>(input, factor);
}

}  // namespace cip
