#include "snmp/CPmsOpaque.h"

#include "util/PmcStatus.h"

int32_t CPmsOpaque::accept(IPmsValueVisitor* v) { return v ? v->visit_opaque(this) : pmc::kBadArgument; }

int32_t CPmsOpaque::query_interface(uint32_t id, void** out) {
  if (out && answer(id, kPmsTypeBase + uint32_t(tag()), this, out) == 0) return 0;
  return CPmsOctetString::query_interface(id, out);
}
