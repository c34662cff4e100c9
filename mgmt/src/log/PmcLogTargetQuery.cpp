#include "log/PmcLogTargetQuery.h"

#include <cstring>

#include "log/IPmcLog.h"
#include "util/PmcStatus.h"

int32_t pmc_log_target_answer(const char* id, void** out, void* target, void* file) {
  if (!id || !out) return pmc::kBadArgument;
  *out = nullptr;
  if (!std::strcmp(id, pmc_log_id::kBase) || !std::strcmp(id, pmc_log_id::kTarget)) {
    *out = target;
    return 0;
  }
  if (file && !std::strcmp(id, pmc_log_id::kFileTarget)) {
    *out = file;
    return 0;
  }
  return pmc::kUnknownInterface;
}
