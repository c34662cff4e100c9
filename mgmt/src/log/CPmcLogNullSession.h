#pragma once
#include "log/IPmcLog.h"

// The session that swallows everything.
class CPmcLogNullSession final : public IPmcLogSession, public IPmcLogRegistry {
 public:
  int32_t query_interface(const char* id, void** out) override;
  int32_t query_base(const char* id, void** out) override { return query_interface(id, out); }
  int32_t reserved1() override { return 0; }
  void release() override {}
  const char* name() const override { return "null_session"; }
  int32_t add_target(IPmcLogTarget*) override { return 0; }
  int32_t set_level_mask(int32_t) override { return 0; }
  int32_t get_level_mask() const override { return 0; }
  int32_t set_indent(int32_t) override { return 0; }
  int32_t get_indent() const override { return 0; }
  int32_t set_flags(int32_t) override { return 0; }
  int32_t get_flags() const override { return 0; }
  int32_t set_radix(int32_t) override { return 0; }
  int32_t get_radix() const override { return 10; }
  int32_t reserved2() override { return 0; }
  int32_t write_log(int32_t, const char*, ...) override { return 0; }
  int32_t write_log_va(int32_t, const char*, va_list) override { return 0; }
  int32_t register_session(IPmcLogSession*) override { return 0; }
  IPmcLogSession* unregister_session(IPmcLogSession*) override { return nullptr; }
};
