// OBJECT IDENTIFIER: kept as its dotted text, with the sub-identifiers
// counted and read on first use.
#pragma once
#include <cstring>
#include <vector>

#include "snmp/CPmsValueBase.h"
#include "util/CPmcString.h"

class CPmsObjectId final : public CPmsValueBase, public IPmsObjectId {
 public:
  static constexpr int32_t kMaxSubids = 128;

  // IPmsSmiValue
  int32_t accept(IPmsValueVisitor* v) override;
  IPmsSmiValue* clone(int32_t* status) const override;
  int32_t assign(const IPmsSmiValue* other) override;
  void clear() override { set_text(""); }
  int32_t tag() const override { return pms_tag::kObjectId; }
  bool equals(const IPmsSmiValue* other) const override;
  IPmsObjectId* as_object_id() override { return this; }
  int32_t query_interface(uint32_t id, void** out) override;
  // set_octets takes any bytes: a NUL inside them ends no identifier.
  bool is_valid() const override {
    return std::strlen(text_.c_str()) == text_.length() && is_valid_text(text_.c_str());
  }
  uint32_t get_unsigned(int32_t* status) const override;
  int32_t to_text(IPmcByteString* out) const override;
  const uint8_t* get_octets(uint32_t* length, int32_t* status) const override;
  int32_t set_unsigned(uint32_t number) override;
  int32_t set_from_text(const char* text) override { return set_text(text); }
  int32_t set_octets(const void* data, uint32_t length) override;
  int32_t count() const override;
  int32_t index_length(bool implied) const override { return count() + (implied ? 0 : 1); }
  uint32_t element_at(int32_t i, int32_t* status) const override;
  int32_t append_index_to(IPmsObjectId* oid, bool implied) const override;
  int32_t set_from_index(const IPmsObjectId* oid, bool implied, int32_t count) override;

  // IPmsObjectId
  IPmsObjectId* clone_oid(int32_t* status) const override;
  int32_t compare(const char* text, int32_t* status) const override;
  int32_t compare(const IPmsObjectId* oid, int32_t* status) const override;
  int32_t strip_prefix(const char* text) override;
  int32_t strip_prefix(const IPmsObjectId* oid) override;
  int32_t append_text(const char* text) override;
  int32_t append_subid(uint32_t number) override;
  int32_t append_oid(const IPmsObjectId* oid) override;
  int32_t append_index_from_text(const char* text, int32_t tag, bool implied) override;
  int32_t append_index(const IPmsSmiValue* value, bool implied) override;
  IPmsObjectId* pop_front_as_oid(int32_t n, int32_t* status) override;
  int32_t pop_front_into(IPmsObjectId* oid, int32_t n) override;
  uint32_t pop_front_number(int32_t* status) override;
  IPmcByteString* pop_front_as_text_object(int32_t n, int32_t* status) override;
  int32_t pop_front_into_text_object(IPmcByteString* out, int32_t n) override;
  IPmsSmiValue* pop_front_value(int32_t tag, bool implied, int32_t count, int32_t* status) override;
  int32_t pop_front_into_value(IPmsSmiValue* value, bool implied, int32_t count) override;
  int32_t erase(int32_t position, int32_t n) override;
  IPmsSmiValue* front_value(int32_t tag, bool implied, int32_t* status) const override;
  int32_t front_into_value(IPmsSmiValue* value, bool implied) const override;
  int32_t set_to_index_of(const IPmsSmiValue* value, bool implied) override;
  IPmsSmiValue* as_value() override { return this; }
  const char* text() const override { return text_.c_str(); }
  int32_t subid_count() const override { return count(); }
  int32_t set_text(const char* text) override;

  // Empty, or decimal components without leading zeros, at most 4294967295
  // each and 128 in all, joined by single dots.
  static bool is_valid_text(const char* text);

 private:
  void changed() {
    count_ = -1;
    parsed_ = false;
  }
  const std::vector<uint32_t>& subids() const;
  // Character offset where component i starts (the length for i = count).
  uint32_t offset_of(int32_t i) const;
  // Takes the text of the first n components off the front.
  int32_t pop_front_text(int32_t n, CPmcString* out);

  CPmcString text_;
  mutable int32_t count_ = 0;
  mutable bool parsed_ = true;
  mutable std::vector<uint32_t> subids_;
};
