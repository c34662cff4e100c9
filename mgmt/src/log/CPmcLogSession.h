// A named log session: filters by level mask, formats the line header and
// hands each line to its targets.
#pragma once
#include <mutex>
#include <vector>

#include "log/IPmcLog.h"
#include "util/CPmcString.h"

class CPmcLogSession : public IPmcLogSession {
 public:
  explicit CPmcLogSession(const char* name) : name_(name) {}
  CPmcLogSession(const CPmcLogSession&) = delete;
  CPmcLogSession& operator=(const CPmcLogSession&) = delete;

  int32_t query_interface(const char* id, void** out) override;
  int32_t query_base(const char* id, void** out) override { return query_interface(id, out); }
  int32_t reserved1() override { return -5; }
  void release() override { delete this; }
  const char* name() const override { return name_.c_str(); }
  int32_t add_target(IPmcLogTarget* target) override;
  int32_t set_level_mask(int32_t mask) override;
  int32_t get_level_mask() const override { return mask_; }
  int32_t set_indent(int32_t count) override;
  int32_t get_indent() const override { return indent_; }
  int32_t set_flags(int32_t flags) override;
  int32_t get_flags() const override { return flags_; }
  int32_t set_radix(int32_t radix) override;
  int32_t get_radix() const override { return radix_; }
  int32_t reserved2() override { return -6; }
  int32_t write_log(int32_t level, const char* format, ...) override
      __attribute__((format(printf, 3, 4)));
  int32_t write_log_va(int32_t level, const char* format, va_list args) override
      __attribute__((format(printf, 3, 0)));

  // The header of a line: time, ids, name and level word (no indent).
  static void format_header(char* buffer, size_t size, int32_t flags, int32_t radix,
                            const char* name, int32_t level);

 protected:
  ~CPmcLogSession() override = default;
  std::mutex lock_;
  std::vector<IPmcLogTarget*> targets_;

 private:
  CPmcString name_;
  int32_t mask_ = 0;
  int32_t indent_ = 0;
  CPmcString indent_text_;
  int32_t flags_ = 7;
  int32_t radix_ = 10;
};
