#include "snmp/CPmsNull.h"

#include "util/PmcStatus.h"

int32_t CPmsNull::accept(IPmsValueVisitor* v) { return v ? v->visit_null(this) : pmc::kBadArgument; }

int32_t CPmsNull::assign(const IPmsSmiValue* other) {
  return other && other->tag() == tag() ? 0 : pmc::kBadArgument;
}

int32_t CPmsNull::query_interface(uint32_t id, void** out) {
  if (out && answer(id, kPmsTypeBase + uint32_t(tag()), this, out) == 0) return 0;
  return CPmsValueBase::query_interface(id, out);
}
