#include "snmp/CPmsIpxAddress.h"

#include <cstdio>

#include "snmp/PmsTextScan.h"
#include "util/CPmcByteString.h"
#include "util/PmcStatus.h"

int32_t CPmsIpxAddress::accept(IPmsValueVisitor* v) { return v ? v->visit_ipx_address(this) : pmc::kBadArgument; }

int32_t CPmsIpxAddress::query_interface(uint32_t id, void** out) {
  if (out && answer(id, kPmsTypeBase + uint32_t(tag()), this, out) == 0) return 0;
  return CPmsOctetString::query_interface(id, out);
}

int32_t CPmsIpxAddress::to_text(IPmcByteString* out) const {
  if (!out) return pmc::kBadArgument;
  const uint8_t* b = bytes();
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02x%02x%02x%02x:%02x%02x%02x%02x%02x%02x/%x", b[0], b[1], b[2], b[3],
                b[4], b[5], b[6], b[7], b[8], b[9], b[10] << 8 | b[11]);
  return out->assign_text(buf);
}

int32_t CPmsIpxAddress::set_from_text(const char* text) {
  if (!text) return pmc::kBadArgument;
  clear();
  PmsTextScan scan(text);
  for (int i = 0; i < 10; ++i) {
    uint64_t v = 0;
    if (i == 4 && !scan.literal(':')) return pmc::kBadArgument;
    if (!scan.hex(2, 0xFF, &v)) return pmc::kBadArgument;
    bytes()[i] = uint8_t(v);
  }
  uint64_t socket = 0;
  if (!scan.literal('/') || !scan.hex(0, 0xFFFF, &socket)) return pmc::kBadArgument;
  return set_port(uint16_t(socket));
}

uint16_t CPmsIpxAddress::get_port(int32_t* status) const {
  pmc::put_status(status, 0);
  return uint16_t(bytes()[10] << 8 | bytes()[11]);
}

int32_t CPmsIpxAddress::set_port(uint16_t port) {
  bytes()[10] = uint8_t(port >> 8);
  bytes()[11] = uint8_t(port);
  return 0;
}
