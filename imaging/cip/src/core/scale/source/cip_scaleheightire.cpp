#include "core/scale/source/cip_scaleheightire.h"

#include "core/scale/source/cip_scaleheightireengine.h"
#include "framework/engine/cip_buildengine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_ScaleHeightIRE::engine(CIP_Engine* input, uint64_t factor) {
  if (!input) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleHeightIRE::engine()");
    return nullptr;
  }
  if (factor == 1) return input;
  // A missing header is refused by the engine's initiate.
  return build_engine<CIP_ScaleHeightIREEngine>(input, factor);
}

}  // namespace cip
