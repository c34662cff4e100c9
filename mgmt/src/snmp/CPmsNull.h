// NULL: no content; equal to any other NULL.
#pragma once
#include "snmp/CPmsValueBase.h"

class CPmsNull final : public CPmsValueBase {
 public:
  int32_t accept(IPmsValueVisitor* v) override;
  int32_t assign(const IPmsSmiValue* other) override;
  void clear() override {}
  int32_t tag() const override { return pms_tag::kNull; }
  bool equals(const IPmsSmiValue* other) const override { return other && other->tag() == tag(); }
  int32_t query_interface(uint32_t id, void** out) override;
};
