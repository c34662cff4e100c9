// The base every value kind derives from: each operation answers "not
// supported" or a neutral value until a kind overrides it.
#pragma once
#include "snmp/IPmsObjectId.h"
#include "snmp/IPmsSmiValue.h"

class CPmsValueBase : public IPmsSmiValue {
 public:
  CPmsValueBase() = default;
  CPmsValueBase(const CPmsValueBase&) = delete;
  CPmsValueBase& operator=(const CPmsValueBase&) = delete;

  void destroy() override { delete this; }
  IPmsSmiValue* clone(int32_t* status) const override;
  IPmsObjectId* as_object_id() override { return nullptr; }
  int32_t query_interface(uint32_t id, void** out) override;
  bool is_valid() const override { return true; }
  int32_t get_integer(int32_t* status) const override;
  uint32_t get_unsigned(int32_t* status) const override;
  IPmcByteString* to_text_object(int32_t* status) const override;
  int32_t to_text(IPmcByteString*) const override { return -5; }
  const uint8_t* get_octets(uint32_t* length, int32_t* status) const override;
  IPmcByteString* to_octets_object(int32_t* status) const override;
  int32_t copy_octets(IPmcByteString* out) const override;
  uint16_t get_port(int32_t* status) const override;
  uint32_t get_high(int32_t* status) const override;
  uint32_t get_low(int32_t* status) const override;
  int32_t set_integer(int32_t) override { return -5; }
  int32_t set_unsigned(uint32_t) override { return -5; }
  int32_t set_from_text(const char*) override { return -5; }
  int32_t set_from_text_object(const IPmcByteString* text) override;
  int32_t set_octets(const void*, uint32_t) override { return -5; }
  int32_t set_from_octets_object(const IPmcByteString* bytes) override;
  int32_t set_port(uint16_t) override { return -5; }
  int32_t set_high(uint32_t) override { return -5; }
  int32_t set_low(uint32_t) override { return -5; }
  int32_t count() const override { return 0; }
  int32_t index_length(bool) const override { return -5; }
  uint32_t element_at(int32_t, int32_t* status) const override;
  int32_t append_index_to(IPmsObjectId*, bool) const override { return -5; }
  int32_t set_oid_to_index(IPmsObjectId* oid, bool implied) const override;
  int32_t set_from_index(const IPmsObjectId*, bool, int32_t) override { return -5; }

 protected:
  ~CPmsValueBase() override = default;
  // The same kind's object behind other, or null.
  template <class T>
  static const T* same_kind(const IPmsSmiValue* other, int32_t tag) {
    if (!other || other->tag() != tag) return nullptr;
    void* out = nullptr;
    const_cast<IPmsSmiValue*>(other)->query_interface(kPmsTypeBase + uint32_t(tag), &out);
    return static_cast<const T*>(out);
  }
  // Answers 0 and the object when id is this kind's.
  int32_t answer(uint32_t id, uint32_t mine, void* self, void** out);
};

// Sub-identifiers of an OID index read for set_from_index: the OID's
// numbers, or -7 when an element beyond the end is asked for.
int32_t pms_index_subid(const IPmsObjectId* oid, int32_t i, uint32_t* out);
