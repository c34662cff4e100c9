#include "log/CPmcLogStdoutTarget.h"

#include <cstdio>

#include "log/PmcLogTargetQuery.h"

int32_t CPmcLogStdoutTarget::query_interface(const char* id, void** out) {
  return pmc_log_target_answer(id, out, static_cast<IPmcLogTarget*>(this), nullptr);
}

int32_t CPmcLogStdoutTarget::write(const char* line) {
  std::fputs(line ? line : "", stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
  return 0;
}
