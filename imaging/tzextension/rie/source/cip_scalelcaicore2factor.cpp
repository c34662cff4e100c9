/*
 * Checks that an input is present, reports an argument error if not, and otherwise has
 * build_engine create the doubling engine on it.
 */
#include "rie/source/cip_scalelcaicore2factor.h"

#include "framework/engine/cip_buildengine.h"
#include "rie/source/cip_scalelcaicore2factorengine.h"

namespace cip {

CIP_Engine* CIP_ScaleLCAICore2Factor::engine(CIP_Engine* input) {
  if (!input) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleLCAICore2Factor::engine()");
    return nullptr;
  }
  return build_engine<CIP_ScaleLCAICore2FactorEngine>(input);
}

}  // namespace cip
