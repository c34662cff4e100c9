/*
 * Chooses between fixed point and floating point by the input's sample depth, then leaves the work
 * to the derived class; a null input or header is reported.
 */
#include "core/scale/source/cip_scaleusingfixedreal.h"

#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_ScaleUsingFixedReal::engine(CIP_Engine* input, uint64_t width, uint64_t height) {
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleUsingFixedReal::engine()");
    return nullptr;
  }
  return engine(input, width, height, header->bits_per_sample <= 8);
}

}  // namespace cip
