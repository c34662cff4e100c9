// The root session "All": its settings and targets reach every registered
// session.
#pragma once
#include <mutex>
#include <vector>

#include "log/CPmcLogSession.h"

class CPmcLogRootSession final : public CPmcLogSession, public IPmcLogRegistry {
 public:
  explicit CPmcLogRootSession(bool on_heap = false) : CPmcLogSession("All"), on_heap_(on_heap) {}
  ~CPmcLogRootSession() override = default;

  int32_t query_interface(const char* id, void** out) override;
  void release() override {
    if (on_heap_) delete this;
  }
  int32_t add_target(IPmcLogTarget* target) override;
  int32_t set_level_mask(int32_t mask) override;
  int32_t set_indent(int32_t count) override;
  int32_t set_flags(int32_t flags) override;
  int32_t set_radix(int32_t radix) override;
  int32_t write_log(int32_t, const char*, ...) override { return -6; }
  int32_t write_log_va(int32_t, const char*, va_list) override { return -6; }

  int32_t register_session(IPmcLogSession* session) override;
  IPmcLogSession* unregister_session(IPmcLogSession* session) override;
  void forget_sessions();
  std::vector<IPmcLogTarget*> targets();
  void forget_targets();

 private:
  bool on_heap_;
  std::mutex root_lock_;
  std::vector<IPmcLogSession*> sessions_;
};
