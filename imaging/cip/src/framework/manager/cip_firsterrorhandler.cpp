#include "framework/manager/cip_firsterrorhandler.h"

namespace cip {

void CIP_FirstErrorHandler::report(CIP_StatusCode code, const char* text, const char* source_file, int32_t line) {
  if (code == 0) return;
  CIP_MutexLock lock(mutex_);
  CIP_StatusCode stored = status_.code();
  if (cip_is_error(stored)) return;
  // An empty handler takes anything; a warning gives way only to an error.
  if (stored == 0 || (cip_is_warning(stored) && cip_is_error(code)))
    status_ = CIP_Status(manager_, code, text, source_file, line);
}

bool CIP_FirstErrorHandler::clear() {
  CIP_MutexLock lock(mutex_);
  status_ = CIP_Status(manager_);
  return true;
}

}  // namespace cip
