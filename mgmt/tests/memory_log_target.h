// A log target that keeps every line written to it, for tests that look at
// what the library logs.
#pragma once
#include <string>
#include <vector>

#include "log/CPmcLogManager.h"

class MemoryLogTarget final : public IPmcLogTarget {
 public:
  explicit MemoryLogTarget(const char* name = "memory") : name_(name) {}
  int32_t query_interface(const char*, void**) override { return -4; }
  int32_t query_base(const char*, void**) override { return -4; }
  int32_t reserved() override { return -5; }
  void destroy() override {}
  const char* type_name() const override { return "memory"; }
  const char* name() const override { return name_; }
  int32_t write(const char* line) override {
    lines.push_back(line);
    return 0;
  }
  std::vector<std::string> lines;

 private:
  const char* name_;
};
