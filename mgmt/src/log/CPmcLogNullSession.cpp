#include "log/CPmcLogNullSession.h"

#include <cstring>

#include "util/PmcStatus.h"

int32_t CPmcLogNullSession::query_interface(const char* id, void** out) {
  if (!id || !out) return pmc::kBadArgument;
  *out = nullptr;
  if (!std::strcmp(id, pmc_log_id::kRootControl)) {
    *out = static_cast<IPmcLogSession*>(this);
    return 0;
  }
  if (!std::strcmp(id, pmc_log_id::kSession) || !std::strcmp(id, pmc_log_id::kBase)) {
    *out = static_cast<IPmcLogSession*>(this);
    return 0;
  }
  return pmc::kUnknownInterface;
}
