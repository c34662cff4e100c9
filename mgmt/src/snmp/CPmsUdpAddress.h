// UDP transport address: an IPv4 address and a big-endian port (6 octets).
#pragma once
#include "snmp/CPmsIpAddress.h"

class CPmsUdpAddress final : public CPmsIpAddress {
 public:
  int32_t accept(IPmsValueVisitor* v) override;
  int32_t tag() const override { return pms_tag::kUdpAddress; }
  int32_t query_interface(uint32_t id, void** out) override;
  int32_t to_text(IPmcByteString* out) const override;
  int32_t set_from_text(const char* text) override;
  uint16_t get_port(int32_t* status) const override;
  int32_t set_port(uint16_t port) override;

 protected:
  uint32_t fixed_size() const override { return 6; }
  uint32_t domain() const override { return 1; }
};
