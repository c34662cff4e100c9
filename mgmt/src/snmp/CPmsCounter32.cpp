#include "snmp/CPmsCounter32.h"

#include "util/PmcStatus.h"

int32_t CPmsCounter32::accept(IPmsValueVisitor* v) { return v ? v->visit_counter32(this) : pmc::kBadArgument; }
