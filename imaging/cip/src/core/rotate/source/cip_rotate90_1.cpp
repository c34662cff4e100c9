/*
 * Puts a 1-bit rotation engine behind the input, or returns the input itself when the angle is a
 * multiple of 360, because the engine has no rotator for 0 degrees.
 */
#include "core/rotate/source/cip_rotate90_1.h"

#include "core/rotate/source/cip_rotate90_1engine.h"
#include "framework/engine/cip_buildengine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_Rotate90_1::engine(CIP_Engine* input, int64_t angle, uint64_t block_lines) {
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_Rotate90_1::engine()");
    return nullptr;
  }
  if (angle % 360 == 0) return input;
  return build_engine<CIP_Rotate90_1Engine>(input, angle, block_lines);
}

}  // namespace cip
