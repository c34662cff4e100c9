// The plug-in's own SNMP search behind the discovery interface: one query
// per Run, its replies copied out as answers.
#pragma once
#include <string>
#include <vector>

#include "device/services.h"

namespace probe {

class CTraceLog;

class SnmpDiscovery : public ISnmpDiscovery {
 public:
  explicit SnmpDiscovery(const CTraceLog* trace = nullptr) : trace_(trace) {}
  bool Setup(const std::string& target, const std::string& oid, int32_t valueType) override;
  int32_t Run() override;
  const std::vector<SnmpAnswer>& Answers() const override { return answers_; }

 private:
  const CTraceLog* trace_;
  std::string target_;
  std::string oid_;
  int32_t valueType_ = 6;
  std::vector<SnmpAnswer> answers_;
};

}  // namespace probe
