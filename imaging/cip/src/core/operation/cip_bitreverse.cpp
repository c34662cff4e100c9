/*
 * Builds the bit-reversing engine over an input with a header; a missing input or header is
 * reported and gives null.
 */
#include "core/operation/cip_bitreverse.h"

#include "framework/engine/cip_bitreverseengine.h"
#include "framework/engine/cip_buildengine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_BitReverse::engine(CIP_Engine* input) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_BitReverse::engine()");
    return nullptr;
  }
  return build_engine<CIP_BitReverseEngine>(input);
}

}  // namespace cip
