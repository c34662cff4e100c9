#include "log/CPmcLogNullTarget.h"

#include "log/PmcLogTargetQuery.h"

int32_t CPmcLogNullTarget::query_interface(const char* id, void** out) {
  return pmc_log_target_answer(id, out, static_cast<IPmcLogTarget*>(this), nullptr);
}

CPmcLogNullTarget* CPmcLogNullTarget::null_file() {
  static CPmcLogNullTarget t("null_file");
  return &t;
}

CPmcLogNullTarget* CPmcLogNullTarget::null_standard() {
  static CPmcLogNullTarget t("null_standard");
  return &t;
}
