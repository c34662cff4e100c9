// Opaque: bytes, like OCTET STRING.
#pragma once
#include "snmp/CPmsOctetString.h"

class CPmsOpaque final : public CPmsOctetString {
 public:
  int32_t accept(IPmsValueVisitor* v) override;
  int32_t tag() const override { return pms_tag::kOpaque; }
  int32_t query_interface(uint32_t id, void** out) override;
};
