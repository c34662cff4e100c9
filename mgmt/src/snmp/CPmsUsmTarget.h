// Target of SNMPv3: the shared fields and the user-based security settings.
#pragma once
#include <string>

#include "snmp/CPmsSnmpTarget.h"

class CPmsUsmTarget final : public CPmsSnmpTarget, public IPmsUsmTarget {
 public:
  static constexpr size_t kMaxSecurityName = 32;

  CPmsUsmTarget();
  int32_t accept(IPmsTargetVisitor* visitor) override;
  void clear() override {}
  int32_t copy_from(const IPmsSnmpTarget* other) override;
  bool is_equal(const IPmsSnmpTarget* other) const override;
  int32_t get_kind() const override { return 1; }
  int32_t query(int32_t code, void** out) const override;

  const char* get_security_name() const override { return name_.c_str(); }
  int32_t get_security_level() const override { return level_; }
  int32_t get_auth_protocol() const override { return auth_; }
  int32_t get_priv_protocol() const override { return priv_; }
  const char* get_auth_pass_phrase() const override { return auth_phrase_.c_str(); }
  const char* get_priv_pass_phrase() const override { return priv_phrase_.c_str(); }
  const char* get_context_name() const override { return context_.c_str(); }
  const IPmcByteString* get_engine_id() const override { return engine_; }
  int32_t set_security_name(const char* text) override;
  int32_t set_security_level(int32_t level) override {
    level_ = level;
    return 0;
  }
  int32_t set_auth_protocol(int32_t protocol) override {
    auth_ = protocol;
    return 0;
  }
  int32_t set_priv_protocol(int32_t protocol) override {
    priv_ = protocol;
    return 0;
  }
  int32_t set_auth_pass_phrase(const char* text) override;
  int32_t set_priv_pass_phrase(const char* text) override;
  int32_t set_context_name(const char* text) override;
  int32_t set_engine_id(const void* bytes, uint32_t length) override;
  void destroy_usm() override { destroy(); }

 protected:
  IPmsSnmpTarget* make_empty(int32_t* status) const override;

 private:
  ~CPmsUsmTarget() override;
  std::string name_;
  int32_t level_ = 0;
  int32_t auth_ = 0;
  int32_t priv_ = 0;
  std::string auth_phrase_;
  std::string priv_phrase_;
  std::string context_;
  IPmcByteString* engine_ = nullptr;
};

IPmsSnmpTarget* pmc_create_usm_target(int32_t* status);
