#include "snmp/CPmsInteger.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "util/CPmcByteString.h"
#include "util/PmcStatus.h"

int64_t pms_leading_number(const char* text) {
  if (!text) return 0;
  errno = 0;
  long long v = std::strtoll(text, nullptr, 10);
  if (v < INT32_MIN) return INT32_MIN;
  if (v > int64_t(UINT32_MAX)) return UINT32_MAX;
  return v;
}

int32_t CPmsInteger::accept(IPmsValueVisitor* v) { return v ? v->visit_integer(this) : pmc::kBadArgument; }

int32_t CPmsInteger::assign(const IPmsSmiValue* other) {
  const auto* o = same_kind<CPmsInteger>(other, tag());
  if (!o) return pmc::kBadArgument;
  value_ = o->value_;
  return 0;
}

bool CPmsInteger::equals(const IPmsSmiValue* other) const {
  const auto* o = same_kind<CPmsInteger>(other, tag());
  return o && o->value_ == value_;
}

int32_t CPmsInteger::query_interface(uint32_t id, void** out) {
  if (out && answer(id, kPmsTypeBase + uint32_t(tag()), this, out) == 0) return 0;
  return CPmsValueBase::query_interface(id, out);
}

int32_t CPmsInteger::get_integer(int32_t* status) const {
  pmc::put_status(status, 0);
  return value_;
}

int32_t CPmsInteger::to_text(IPmcByteString* out) const {
  if (!out) return pmc::kBadArgument;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d", value_);
  return out->assign_text(buf);
}

int32_t CPmsInteger::set_from_text(const char* text) {
  if (!text) return pmc::kBadArgument;
  int64_t v = pms_leading_number(text);
  value_ = v > INT32_MAX ? INT32_MAX : int32_t(v);
  return 0;
}

int32_t CPmsInteger::append_index_to(IPmsObjectId* oid, bool) const {
  if (!oid) return pmc::kBadArgument;
  return oid->append_subid(uint32_t(value_));
}

int32_t CPmsInteger::set_from_index(const IPmsObjectId* oid, bool, int32_t) {
  if (!oid) return pmc::kBadArgument;
  uint32_t v = 0;
  int32_t r = pms_index_subid(oid, 0, &v);
  if (r != 0) return r;
  value_ = int32_t(v);
  return 0;
}
