// Appends lines to a file with a size limit and one ".bak" generation. The
// file is never reached through a symbolic link and is private to its owner.
#pragma once
#include <mutex>
#include <string>

#include "log/IPmcLog.h"
#include "util/CPmcString.h"

class CPmcLogFileTarget final : public IPmcLogFileTarget {
 public:
  explicit CPmcLogFileTarget(const char* name) : name_(name) {}
  int32_t query_interface(const char* id, void** out) override;
  int32_t query_base(const char* id, void** out) override { return query_interface(id, out); }
  int32_t reserved() override { return -5; }
  void destroy() override { delete this; }
  const char* type_name() const override { return "file"; }
  const char* name() const override { return name_.c_str(); }
  int32_t write(const char* line) override;
  int32_t set_size_limit(uint32_t bytes) override;
  int32_t set_output_path(const char* path) override;
  int32_t set_output_path_wide(const WCHAR* path) override;

 private:
  ~CPmcLogFileTarget() override;
  int open_append();
  int rotate_and_open();

  CPmcString name_;
  std::string path_;  // UTF-8
  int fd_ = -1;
  uint32_t limit_ = 0x400000;
  uint64_t size_ = 0;
  std::mutex lock_;
};
