// Counter64: high and low unsigned 32-bit words.
#pragma once
#include "snmp/CPmsValueBase.h"

class CPmsCounter64 final : public CPmsValueBase {
 public:
  int32_t accept(IPmsValueVisitor* v) override;
  int32_t assign(const IPmsSmiValue* other) override;
  void clear() override { high_ = low_ = 0; }
  int32_t tag() const override { return pms_tag::kCounter64; }
  bool equals(const IPmsSmiValue* other) const override;
  int32_t query_interface(uint32_t id, void** out) override;
  uint32_t get_unsigned(int32_t* status) const override { return get_low(status); }
  int32_t to_text(IPmcByteString* out) const override;
  uint32_t get_high(int32_t* status) const override;
  uint32_t get_low(int32_t* status) const override;
  int32_t set_unsigned(uint32_t number) override {
    high_ = 0;
    low_ = number;
    return 0;
  }
  int32_t set_from_text(const char* text) override;
  int32_t set_high(uint32_t number) override {
    high_ = number;
    return 0;
  }
  int32_t set_low(uint32_t number) override {
    low_ = number;
    return 0;
  }
  int32_t count() const override { return 1; }

 private:
  uint32_t high_ = 0;
  uint32_t low_ = 0;
};
