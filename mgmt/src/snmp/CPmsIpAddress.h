// IpAddress: 4 octets in network order; the base of the UDP address.
#pragma once
#include "snmp/CPmsOctetString.h"

class CPmsIpAddress : public CPmsOctetString {
 public:
  int32_t accept(IPmsValueVisitor* v) override;
  int32_t tag() const override { return pms_tag::kIpAddress; }
  int32_t query_interface(uint32_t id, void** out) override;
  uint32_t get_unsigned(int32_t* status) const override;
  int32_t set_unsigned(uint32_t number) override;
  int32_t to_text(IPmcByteString* out) const override;
  int32_t set_from_text(const char* text) override;

 protected:
  uint32_t fixed_size() const override { return 4; }
  // Reads "%d.%d.%d.%d" into the first four octets, each as it is read.
  bool scan_address(class PmsTextScan& scan);
};
