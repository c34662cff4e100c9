#include "snmp/CPmsUdpAddress.h"

#include <cstdio>

#include "snmp/PmsTextScan.h"
#include "util/CPmcByteString.h"
#include "util/PmcStatus.h"

int32_t CPmsUdpAddress::accept(IPmsValueVisitor* v) { return v ? v->visit_udp_address(this) : pmc::kBadArgument; }

int32_t CPmsUdpAddress::query_interface(uint32_t id, void** out) {
  if (out && answer(id, kPmsTypeBase + uint32_t(tag()), this, out) == 0) return 0;
  // Not an IpAddress to others: only the OCTET STRING part and the base.
  return CPmsOctetString::query_interface(id, out);
}

int32_t CPmsUdpAddress::to_text(IPmcByteString* out) const {
  if (!out) return pmc::kBadArgument;
  const uint8_t* b = bytes();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d.%d.%d.%d/%d", b[0], b[1], b[2], b[3], b[4] << 8 | b[5]);
  return out->assign_text(buf);
}

int32_t CPmsUdpAddress::set_from_text(const char* text) {
  if (!text) return pmc::kBadArgument;
  clear();
  PmsTextScan scan(text);
  uint64_t port = 0;
  if (!scan_address(scan) || !scan.literal('/') || !scan.decimal(65535, &port)) return pmc::kBadArgument;
  return set_port(uint16_t(port));
}

uint16_t CPmsUdpAddress::get_port(int32_t* status) const {
  pmc::put_status(status, 0);
  return uint16_t(bytes()[4] << 8 | bytes()[5]);
}

int32_t CPmsUdpAddress::set_port(uint16_t port) {
  bytes()[4] = uint8_t(port >> 8);
  bytes()[5] = uint8_t(port);
  return 0;
}
