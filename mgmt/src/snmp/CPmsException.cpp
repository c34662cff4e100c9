#include "snmp/CPmsException.h"

#include "util/PmcStatus.h"

int32_t CPmsException::accept(IPmsValueVisitor* v) { return v ? v->visit_exception(this) : pmc::kBadArgument; }

int32_t CPmsException::assign(const IPmsSmiValue* other) {
  return other && other->tag() == tag_ ? 0 : pmc::kBadArgument;
}

int32_t CPmsException::query_interface(uint32_t id, void** out) {
  if (out && (id == kPmsTypeException || id == kPmsTypeBase + uint32_t(tag_))) {
    *out = static_cast<CPmsException*>(this);
    return 0;
  }
  return CPmsValueBase::query_interface(id, out);
}
