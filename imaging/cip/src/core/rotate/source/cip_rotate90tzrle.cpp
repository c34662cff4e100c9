/*
 * Checks the input and the angle, then answers either the input itself or a new run-length
 * rotation engine built on it.
 */
#include "core/rotate/source/cip_rotate90tzrle.h"

#include "core/rotate/source/cip_rotate90tzrleengine.h"
#include "framework/engine/cip_buildengine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_Rotate90TZRLE::engine(CIP_Engine* input, int64_t angle) {
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_Rotate90TZRLE::engine()");
    return nullptr;
  }
  if (angle % 90 != 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_Rotate90TZRLE::engine()");
    return nullptr;
  }
  // Full turns such as 0, 720 or -360 need no engine; 450 goes on as given.
  if (angle % 360 == 0) return input;
  return build_engine<CIP_Rotate90TZRLEEngine>(input, angle);
}

}  // namespace cip
