// The shared targets that write nothing ("null_file", "null_standard").
#pragma once
#include "log/IPmcLog.h"

class CPmcLogNullTarget final : public IPmcLogTarget {
 public:
  explicit CPmcLogNullTarget(const char* name) : name_(name) {}
  int32_t query_interface(const char* id, void** out) override;
  int32_t query_base(const char* id, void** out) override { return query_interface(id, out); }
  int32_t reserved() override { return -5; }
  void destroy() override {}
  const char* type_name() const override { return name_; }
  const char* name() const override { return name_; }
  int32_t write(const char*) override { return 0; }

  static CPmcLogNullTarget* null_file();
  static CPmcLogNullTarget* null_standard();

 private:
  const char* name_;
};
