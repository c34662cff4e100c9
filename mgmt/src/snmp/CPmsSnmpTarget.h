// The fields and operations both target kinds share.
#pragma once
#include "snmp/IPmsSnmpTarget.h"

class CPmsSnmpTarget : public IPmsSnmpTarget {
 public:
  CPmsSnmpTarget() = default;
  CPmsSnmpTarget(const CPmsSnmpTarget&) = delete;
  CPmsSnmpTarget& operator=(const CPmsSnmpTarget&) = delete;

  void destroy() override { delete this; }
  void set_version(int32_t version) override { version_ = version; }
  void set_time_out(int32_t ms) override { time_out_ = ms; }
  void set_retries(int32_t retries) override { retries_ = retries; }
  void set_max_message_size(uint32_t bytes) override { max_size_ = bytes; }
  void set_local_port(uint16_t port) override { local_port_ = port; }
  int32_t get_version() const override { return version_; }
  int32_t get_time_out() const override { return time_out_; }
  int32_t get_retries() const override { return retries_; }
  uint32_t get_max_message_size() const override { return max_size_; }
  uint16_t get_local_port() const override { return local_port_; }
  int32_t set_address(const IPmcNetworkAddress* address) override;
  IPmcNetworkAddress* get_address() const override { return address_; }
  IPmsSnmpTarget* clone(int32_t* status) const override;

 protected:
  ~CPmsSnmpTarget() override;
  // Copies the shared fields from another target.
  int32_t copy_base_from(const IPmsSnmpTarget* other);
  // A new empty target of this kind.
  virtual IPmsSnmpTarget* make_empty(int32_t* status) const = 0;

 private:
  int32_t version_ = -1;
  int32_t time_out_ = -1;
  int32_t retries_ = 0;
  uint32_t max_size_ = 0;
  uint16_t local_port_ = 0;
  IPmcNetworkAddress* address_ = nullptr;
};
