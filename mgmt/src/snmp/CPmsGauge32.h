// Gauge32, and the base of Counter32 and TimeTicks: an unsigned 32-bit number.
#pragma once
#include "snmp/CPmsValueBase.h"

class CPmsGauge32 : public CPmsValueBase {
 public:
  int32_t accept(IPmsValueVisitor* v) override;
  int32_t assign(const IPmsSmiValue* other) override;
  void clear() override { value_ = 0; }
  int32_t tag() const override { return pms_tag::kGauge32; }
  bool equals(const IPmsSmiValue* other) const override;
  int32_t query_interface(uint32_t id, void** out) override;
  uint32_t get_unsigned(int32_t* status) const override;
  int32_t to_text(IPmcByteString* out) const override;
  int32_t set_unsigned(uint32_t number) override {
    value_ = number;
    return 0;
  }
  int32_t set_from_text(const char* text) override;
  int32_t count() const override { return 1; }
  int32_t index_length(bool) const override { return 1; }
  int32_t append_index_to(IPmsObjectId* oid, bool implied) const override;
  int32_t set_from_index(const IPmsObjectId* oid, bool implied, int32_t count) override;

 protected:
  uint32_t value_ = 0;
};
