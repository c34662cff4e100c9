#include "rie/source/cip_noisereductionlccaforlcai.h"

#include "framework/engine/cip_buildengine.h"
#include "rie/source/cip_noisereductionlccaforlcaiengine.h"

namespace cip {

CIP_Engine* CIP_NoiseReductionLCCAforLCAI::engine(CIP_Engine* input, double strength) {
  if (!input) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_NoiseReductionLCCAforLCAI::engine()");
    return nullptr;
  }
  return build_engine<CIP_NoiseReductionLCCAforLCAIEngine>(input, strength);
}

}  // namespace cip
