#include "rie/source/cip_repairimageforlcai.h"

#include "framework/engine/cip_buildengine.h"
#include "rie/source/cip_repairimageforlcaiengine.h"

namespace cip {

CIP_Engine* CIP_RepairImageforLCAI::engine(CIP_Engine* input, int32_t mode) {
  if (!input) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_RepairImageforLCAI::engine()");
    return nullptr;
  }
  return build_engine<CIP_RepairImageforLCAIEngine>(input, mode);
}

}  // namespace cip
