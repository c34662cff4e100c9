// noSuchObject, noSuchInstance and endOfMibView: only the tag.
#pragma once
#include "snmp/CPmsValueBase.h"

class CPmsException final : public CPmsValueBase {
 public:
  explicit CPmsException(int32_t tag) : tag_(tag) {}
  int32_t accept(IPmsValueVisitor* v) override;
  int32_t assign(const IPmsSmiValue* other) override;
  void clear() override {}
  int32_t tag() const override { return tag_; }
  bool equals(const IPmsSmiValue* other) const override { return other && other->tag() == tag_; }
  int32_t query_interface(uint32_t id, void** out) override;

 private:
  int32_t tag_;
};
