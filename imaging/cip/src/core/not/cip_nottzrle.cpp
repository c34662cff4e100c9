/*
 * Builds the tz_rle inversion engine over an input with a header; without one it reports an
 * argument error and returns null.
 */
#include "core/not/cip_nottzrle.h"

#include "core/not/cip_nottzrleengine.h"
#include "framework/engine/cip_buildengine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_NotTZRLE::engine(CIP_Engine* input) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_NotTZRLE::engine()");
    return nullptr;
  }
  return build_engine<CIP_NotTZRLEEngine>(input);
}

}  // namespace cip
