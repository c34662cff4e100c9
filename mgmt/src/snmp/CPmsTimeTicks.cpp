#include "snmp/CPmsTimeTicks.h"

#include "util/PmcStatus.h"

int32_t CPmsTimeTicks::accept(IPmsValueVisitor* v) { return v ? v->visit_time_ticks(this) : pmc::kBadArgument; }
