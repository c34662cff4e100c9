#include "snmp/CPmsCounter64.h"

#include <cinttypes>
#include <cstdio>

#include "snmp/PmsTextScan.h"
#include "util/CPmcByteString.h"
#include "util/PmcStatus.h"

int32_t CPmsCounter64::accept(IPmsValueVisitor* v) { return v ? v->visit_counter64(this) : pmc::kBadArgument; }

int32_t CPmsCounter64::assign(const IPmsSmiValue* other) {
  const auto* o = same_kind<CPmsCounter64>(other, tag());
  if (!o) return pmc::kBadArgument;
  high_ = o->high_;
  low_ = o->low_;
  return 0;
}

bool CPmsCounter64::equals(const IPmsSmiValue* other) const {
  const auto* o = same_kind<CPmsCounter64>(other, tag());
  return o && o->high_ == high_ && o->low_ == low_;
}

int32_t CPmsCounter64::query_interface(uint32_t id, void** out) {
  if (out && answer(id, kPmsTypeBase + uint32_t(tag()), this, out) == 0) return 0;
  return CPmsValueBase::query_interface(id, out);
}

int32_t CPmsCounter64::to_text(IPmcByteString* out) const {
  if (!out) return pmc::kBadArgument;
  char buf[24];
  std::snprintf(buf, sizeof buf, "%" PRIu64, (uint64_t(high_) << 32) | low_);
  return out->assign_text(buf);
}

uint32_t CPmsCounter64::get_high(int32_t* status) const {
  pmc::put_status(status, 0);
  return high_;
}

uint32_t CPmsCounter64::get_low(int32_t* status) const {
  pmc::put_status(status, 0);
  return low_;
}

int32_t CPmsCounter64::set_from_text(const char* text) {
  if (!text) return pmc::kBadArgument;
  clear();
  if (!*text) return 0;
  // Digit by digit, so that a failure keeps what was read before it.
  uint64_t v = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return pmc::kBadArgument;
    unsigned d = unsigned(*p - '0');
    if (v > (UINT64_MAX - d) / 10) return pmc::kBadArgument;
    v = v * 10 + d;
    high_ = uint32_t(v >> 32);
    low_ = uint32_t(v);
  }
  return 0;
}
