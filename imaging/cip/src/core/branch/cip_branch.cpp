#include "core/branch/cip_branch.h"

#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Vector<CIP_Engine*> CIP_Branch::engine(CIP_Engine* input, uint64_t count) {
  if (!input || count == 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_Branch::engine()");
    return CIP_Vector<CIP_Engine*>(manager_);
  }
  return input->branch(count);
}

}  // namespace cip
