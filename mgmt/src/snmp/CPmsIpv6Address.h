// IPv6 address: 16 octets; text as eight full hexadecimal groups.
#pragma once
#include "snmp/CPmsOctetString.h"

class CPmsIpv6Address final : public CPmsOctetString {
 public:
  int32_t accept(IPmsValueVisitor* v) override;
  int32_t tag() const override { return pms_tag::kIpv6Address; }
  int32_t query_interface(uint32_t id, void** out) override;
  int32_t to_text(IPmcByteString* out) const override;
  int32_t set_from_text(const char* text) override;

 protected:
  uint32_t fixed_size() const override { return 16; }
};
