// Target of SNMP v1 and v2c: the shared fields and a community text.
#pragma once
#include <string>

#include "snmp/CPmsSnmpTarget.h"

class CPmsCommunityTarget final : public CPmsSnmpTarget, public IPmsCommunityTarget {
 public:
  int32_t accept(IPmsTargetVisitor* visitor) override;
  void clear() override;
  int32_t copy_from(const IPmsSnmpTarget* other) override;
  bool is_equal(const IPmsSnmpTarget* other) const override;
  int32_t get_kind() const override { return 0; }
  int32_t query(int32_t code, void** out) const override;
  int32_t set_community(const char* text) override;
  const char* get_community() const override { return has_ ? community_.c_str() : nullptr; }

 protected:
  IPmsSnmpTarget* make_empty(int32_t* status) const override;

 private:
  ~CPmsCommunityTarget() override;
  std::string community_;
  bool has_ = false;
};

IPmsSnmpTarget* pmc_create_community_target(int32_t* status);
// Kind 0 only.
IPmsSnmpTarget* pmc_create_target(int32_t kind, int32_t* status);
