#include "snmp/CPmsIpv6Address.h"

#include <cstdio>

#include "snmp/PmsTextScan.h"
#include "util/CPmcByteString.h"
#include "util/PmcStatus.h"

int32_t CPmsIpv6Address::accept(IPmsValueVisitor* v) { return v ? v->visit_ipv6_address(this) : pmc::kBadArgument; }

int32_t CPmsIpv6Address::query_interface(uint32_t id, void** out) {
  if (out && answer(id, kPmsTypeBase + uint32_t(tag()), this, out) == 0) return 0;
  return CPmsOctetString::query_interface(id, out);
}

int32_t CPmsIpv6Address::to_text(IPmcByteString* out) const {
  if (!out) return pmc::kBadArgument;
  const uint8_t* b = bytes();
  char buf[48];
  int n = 0;
  for (int i = 0; i < 8; ++i)
    n += std::snprintf(buf + n, sizeof buf - size_t(n), i ? ":%x" : "%x", b[2 * i] << 8 | b[2 * i + 1]);
  return out->assign_text(buf);
}

int32_t CPmsIpv6Address::set_from_text(const char* text) {
  if (!text) return pmc::kBadArgument;
  clear();
  PmsTextScan scan(text);
  for (int i = 0; i < 8; ++i) {
    uint64_t v = 0;
    if (i && !scan.literal(':')) return pmc::kBadArgument;
    if (!scan.hex(0, 0xFFFF, &v)) return pmc::kBadArgument;
    bytes()[2 * i] = uint8_t(v >> 8);
    bytes()[2 * i + 1] = uint8_t(v);
  }
  return 0;
}
