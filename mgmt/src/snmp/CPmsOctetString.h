// OCTET STRING, and the base of the octet kinds (IpAddress, UDP and IPX
// transport addresses, IPv6 address, Opaque).
#pragma once
#include "snmp/CPmsValueBase.h"

class CPmsOctetString : public CPmsValueBase {
 public:
  CPmsOctetString() = default;
  int32_t accept(IPmsValueVisitor* v) override;
  int32_t assign(const IPmsSmiValue* other) override;
  void clear() override;
  int32_t tag() const override { return pms_tag::kOctetString; }
  bool equals(const IPmsSmiValue* other) const override;
  int32_t query_interface(uint32_t id, void** out) override;
  int32_t to_text(IPmcByteString* out) const override;
  const uint8_t* get_octets(uint32_t* length, int32_t* status) const override;
  int32_t set_from_text(const char* text) override;
  int32_t set_from_text_object(const IPmcByteString* text) override;
  int32_t set_octets(const void* data, uint32_t length) override;
  int32_t count() const override { return int32_t(length_); }
  int32_t index_length(bool implied) const override;
  uint32_t element_at(int32_t i, int32_t* status) const override;
  int32_t append_index_to(IPmsObjectId* oid, bool implied) const override;
  int32_t set_from_index(const IPmsObjectId* oid, bool implied, int32_t count) override;

  // Makes the fixed-size kinds start as zero octets.
  int32_t init();

 protected:
  ~CPmsOctetString() override;
  // Octets of a fixed-size kind, 0 for any length.
  virtual uint32_t fixed_size() const { return 0; }
  // The transport domain number that starts the index form, 0 for none.
  virtual uint32_t domain() const { return 0; }
  int32_t store(const void* data, uint32_t length);
  uint8_t* bytes() { return data_; }
  const uint8_t* bytes() const { return data_; }
  uint32_t size() const { return length_; }

 private:
  uint8_t* data_ = nullptr;
  uint32_t length_ = 0;
  uint32_t capacity_ = 0;
};

// The OCTET STRING part of another value of the given tag, or null.
const CPmsOctetString* pms_octet_part(const IPmsSmiValue* other, int32_t tag);
