// INTEGER: a signed 32-bit number.
#pragma once
#include "snmp/CPmsValueBase.h"

class CPmsInteger final : public CPmsValueBase {
 public:
  int32_t accept(IPmsValueVisitor* v) override;
  int32_t assign(const IPmsSmiValue* other) override;
  void clear() override { value_ = 0; }
  int32_t tag() const override { return pms_tag::kInteger; }
  bool equals(const IPmsSmiValue* other) const override;
  int32_t query_interface(uint32_t id, void** out) override;
  int32_t get_integer(int32_t* status) const override;
  int32_t to_text(IPmcByteString* out) const override;
  int32_t set_integer(int32_t number) override {
    value_ = number;
    return 0;
  }
  int32_t set_from_text(const char* text) override;
  int32_t count() const override { return 1; }
  int32_t index_length(bool) const override { return 1; }
  int32_t append_index_to(IPmsObjectId* oid, bool implied) const override;
  int32_t set_from_index(const IPmsObjectId* oid, bool implied, int32_t count) override;

 private:
  int32_t value_ = 0;
};

// Reads the leading decimal number of a text as the C library's atol does,
// kept within the 32-bit range.
int64_t pms_leading_number(const char* text);
