// Writes each line and a new line to standard output.
#pragma once
#include "log/IPmcLog.h"
#include "util/CPmcString.h"

class CPmcLogStdoutTarget final : public IPmcLogTarget {
 public:
  explicit CPmcLogStdoutTarget(const char* name) : name_(name) {}
  int32_t query_interface(const char* id, void** out) override;
  int32_t query_base(const char* id, void** out) override { return query_interface(id, out); }
  int32_t reserved() override { return -5; }
  void destroy() override { delete this; }
  const char* type_name() const override { return "stdout"; }
  const char* name() const override { return name_.c_str(); }
  int32_t write(const char* line) override;

 private:
  CPmcString name_;
};
