/*
 * Picks the inversion by the input's encoding: tz_rle goes to CIP_NotTZRLE, anything else to
 * CIP_OpNotEngine, whose initiate refuses the sample formats it cannot complement.
 */
#include "core/not/cip_not.h"

#include "core/not/cip_nottzrle.h"
#include "core/not/cip_opnotengine.h"
#include "framework/engine/cip_buildengine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_Not::engine(CIP_Engine* input) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_Not::engine()");
    return nullptr;
  }
  if (input->header()->encode_type() == CIP_EncodeType_tz_rle::instance()) {
    CIP_NotTZRLE not_tzrle(manager_);
    return not_tzrle.engine(input);
  }
  return build_engine<CIP_OpNotEngine>(input);
}

}  // namespace cip
