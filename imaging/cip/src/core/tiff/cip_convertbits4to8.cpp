/*
 * Refuses a null or headerless input with a reported argument error, and otherwise has
 * build_engine() set up the engine that widens the samples.
 */
#include "core/tiff/cip_convertbits4to8.h"

#include "core/tiff/cip_convertbits4to8engine.h"
#include "framework/engine/cip_buildengine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_ConvertBits4To8::engine(CIP_Engine* input) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ConvertBits4To8::engine()");
    return nullptr;
  }
  return build_engine<CIP_ConvertBits4To8Engine>(input);
}

}  // namespace cip
