#include "device/snmp_discovery.h"

#include <cstring>

#include "device/snmp_query.h"

namespace probe {

bool SnmpDiscovery::Setup(const std::string& target, const std::string& oid, int32_t valueType) {
  if (valueType != snmptag::kObjectId && valueType != snmptag::kOctetString && valueType != snmptag::kInteger)
    return false;
  target_ = target;
  oid_ = oid;
  valueType_ = valueType;
  return true;
}

int32_t SnmpDiscovery::Run() {
  answers_.clear();
  CSnmpQuery query;
  query.Session().SetTrace(trace_);
  if (!query.Open(target_.c_str(), oid_.c_str(), static_cast<uint8_t>(valueType_))) return -1;
  if (!query.Run()) return query.Session().Status() == snmpstatus::kTimedOut ? 0 : -1;
  query.First();
  do {
    SnmpAnswer a{};
    std::memcpy(a.address, query.GetAddress(), sizeof a.address);
    std::memcpy(a.value, query.GetValue(), sizeof a.value);
    a.valueLength = static_cast<uint32_t>(query.GetValueLength());
    answers_.push_back(a);
  } while (query.Next());
  return static_cast<int32_t>(answers_.size());
}

}  // namespace probe
