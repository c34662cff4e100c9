// The process-wide log manager: sessions by name, the root session "All",
// targets by type and name, and the one-line logging call.
#pragma once
#include <cstdarg>
#include <mutex>
#include <vector>

#include "log/CPmcLogNullSession.h"
#include "log/CPmcLogRootSession.h"
#include "log/CPmcLogSession.h"
#include "log/CPmcLogFileFactory.h"
#include "log/CPmcLogFileTarget.h"
#include "log/CPmcLogNullTarget.h"
#include "log/CPmcLogStdoutFactory.h"
#include "log/CPmcLogStdoutTarget.h"

class CPmcLogManager {
 public:
  CPmcLogManager();
  ~CPmcLogManager();
  CPmcLogManager(const CPmcLogManager&) = delete;
  CPmcLogManager& operator=(const CPmcLogManager&) = delete;

  virtual IPmcLogSession* open_log_session(const char* name, IPmcLogTarget* target, int32_t* status);
  virtual IPmcLogSession* query_log_session(const char* name, int32_t* status);
  virtual IPmcLogSession* get_log_session(const char* name, int32_t* status);
  virtual IPmcLogSession* query_log_session2(const char* name, int32_t* status) {
    return query_log_session(name, status);
  }
  virtual IPmcLogTarget* open_log_target(const char* type_name, const char* target_name);
  virtual IPmcLogTarget* find_log_target(const char* name, int32_t* status);
  virtual int32_t register_target_factory(IPmcLogTargetFactory* factory);
  virtual void reset_log();

  IPmcLogSession* root() { return &root_; }
  IPmcLogSession* null_session() { return &null_; }
  size_t session_count();
  size_t target_count();

 private:
  IPmcLogTargetFactory* factory(const char* type_name);
  void empty_lists();

  std::mutex lock_;
  std::vector<IPmcLogSession*> sessions_;
  std::vector<IPmcLogTarget*> targets_;
  std::vector<IPmcLogTargetFactory*> factories_;
  CPmcLogStdoutFactory stdout_factory_;
  CPmcLogFileFactory file_factory_;
  CPmcLogRootSession root_;
  CPmcLogNullSession null_;
};

CPmcLogManager* pmc_get_log_manager(int32_t* status = nullptr);
int32_t pmc_log(const char* session, int32_t level, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Writes "[%s] enter." on construction (by its user) and "[%s] exit." when it ends.
class PmcTraceScope {
 public:
  PmcTraceScope(const char* function, const char* session);
  ~PmcTraceScope();
  PmcTraceScope(const PmcTraceScope&) = delete;
  PmcTraceScope& operator=(const PmcTraceScope&) = delete;

 private:
  const char* function_;
  const char* session_;
};
