#include "snmp/CPmsIpAddress.h"

#include <cstdio>

#include "snmp/PmsTextScan.h"
#include "util/CPmcByteString.h"
#include "util/PmcStatus.h"

int32_t CPmsIpAddress::accept(IPmsValueVisitor* v) { return v ? v->visit_ip_address(this) : pmc::kBadArgument; }

int32_t CPmsIpAddress::query_interface(uint32_t id, void** out) {
  if (out && answer(id, kPmsTypeBase + uint32_t(tag()), this, out) == 0) return 0;
  return CPmsOctetString::query_interface(id, out);
}

uint32_t CPmsIpAddress::get_unsigned(int32_t* status) const {
  pmc::put_status(status, 0);
  const uint8_t* b = bytes();
  return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
}

int32_t CPmsIpAddress::set_unsigned(uint32_t n) {
  uint8_t* b = bytes();
  b[0] = uint8_t(n >> 24);
  b[1] = uint8_t(n >> 16);
  b[2] = uint8_t(n >> 8);
  b[3] = uint8_t(n);
  return 0;
}

int32_t CPmsIpAddress::to_text(IPmcByteString* out) const {
  if (!out) return pmc::kBadArgument;
  const uint8_t* b = bytes();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
  return out->assign_text(buf);
}

bool CPmsIpAddress::scan_address(PmsTextScan& scan) {
  for (int i = 0; i < 4; ++i) {
    uint64_t v = 0;
    if (i && !scan.literal('.')) return false;
    if (!scan.decimal(255, &v)) return false;
    bytes()[i] = uint8_t(v);
  }
  return true;
}

int32_t CPmsIpAddress::set_from_text(const char* text) {
  if (!text) return pmc::kBadArgument;
  clear();
  PmsTextScan scan(text);
  return scan_address(scan) ? 0 : pmc::kBadArgument;
}
