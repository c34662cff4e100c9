// TimeTicks: an unsigned 32-bit number with Gauge32's behaviour.
#pragma once
#include "snmp/CPmsGauge32.h"

class CPmsTimeTicks final : public CPmsGauge32 {
 public:
  int32_t accept(IPmsValueVisitor* v) override;
  int32_t tag() const override { return pms_tag::kTimeTicks; }
};
