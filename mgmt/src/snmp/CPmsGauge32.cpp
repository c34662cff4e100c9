#include "snmp/CPmsGauge32.h"

#include <cstdio>

#include "snmp/CPmsInteger.h"
#include "util/CPmcByteString.h"
#include "util/PmcStatus.h"

int32_t CPmsGauge32::accept(IPmsValueVisitor* v) { return v ? v->visit_gauge32(this) : pmc::kBadArgument; }

int32_t CPmsGauge32::assign(const IPmsSmiValue* other) {
  const auto* o = same_kind<CPmsGauge32>(other, tag());
  if (!o) return pmc::kBadArgument;
  value_ = o->value_;
  return 0;
}

bool CPmsGauge32::equals(const IPmsSmiValue* other) const {
  const auto* o = same_kind<CPmsGauge32>(other, tag());
  return o && o->value_ == value_;
}

int32_t CPmsGauge32::query_interface(uint32_t id, void** out) {
  // Counter32 and TimeTicks answer their own tag and the Gauge32 part.
  if (out && (id == kPmsTypeBase + uint32_t(tag()) || id == kPmsTypeBase + pms_tag::kGauge32)) {
    *out = static_cast<CPmsGauge32*>(this);
    return 0;
  }
  return CPmsValueBase::query_interface(id, out);
}

uint32_t CPmsGauge32::get_unsigned(int32_t* status) const {
  pmc::put_status(status, 0);
  return value_;
}

int32_t CPmsGauge32::to_text(IPmcByteString* out) const {
  if (!out) return pmc::kBadArgument;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%u", value_);
  return out->assign_text(buf);
}

int32_t CPmsGauge32::set_from_text(const char* text) {
  if (!text) return pmc::kBadArgument;
  value_ = uint32_t(pms_leading_number(text));
  return 0;
}

int32_t CPmsGauge32::append_index_to(IPmsObjectId* oid, bool) const {
  if (!oid) return pmc::kBadArgument;
  return oid->append_subid(value_);
}

int32_t CPmsGauge32::set_from_index(const IPmsObjectId* oid, bool, int32_t) {
  if (!oid) return pmc::kBadArgument;
  return pms_index_subid(oid, 0, &value_);
}
