// The one interface of every SNMP value kind. Operations a kind does not
// support answer -5 (getters through their status, with the filler shown).
#pragma once
#include <cstdint>

class IPmcByteString;
class IPmsObjectId;
class IPmsValueVisitor;

// SNMP tags of the value kinds; the last two are the library's own.
namespace pms_tag {
constexpr int32_t kInteger = 0x02;
constexpr int32_t kOctetString = 0x04;
constexpr int32_t kNull = 0x05;
constexpr int32_t kObjectId = 0x06;
constexpr int32_t kIpAddress = 0x40;
constexpr int32_t kCounter32 = 0x41;
constexpr int32_t kGauge32 = 0x42;
constexpr int32_t kTimeTicks = 0x43;
constexpr int32_t kOpaque = 0x44;
constexpr int32_t kCounter64 = 0x46;
constexpr int32_t kIpv6Address = 0x48;
constexpr int32_t kNoSuchObject = 0x80;
constexpr int32_t kNoSuchInstance = 0x81;
constexpr int32_t kEndOfMibView = 0x82;
constexpr int32_t kUdpAddress = 0xFF02;
constexpr int32_t kIpxAddress = 0xFF03;
}  // namespace pms_tag

// Type identifiers answered by query_interface.
constexpr uint32_t kPmsTypeBase = 0xF0000000u;
constexpr uint32_t kPmsTypeValueBase = 0xF000FF00u;
constexpr uint32_t kPmsTypeValueBaseShort = 0xFF00u;
constexpr uint32_t kPmsTypeException = 0xF000FF01u;

class IPmsSmiValue {
 public:
  virtual int32_t accept(IPmsValueVisitor* visitor) = 0;
  virtual void destroy() = 0;
  virtual IPmsSmiValue* clone(int32_t* status) const = 0;
  virtual int32_t assign(const IPmsSmiValue* other) = 0;
  virtual void clear() = 0;
  virtual int32_t tag() const = 0;
  virtual bool equals(const IPmsSmiValue* other) const = 0;
  virtual IPmsObjectId* as_object_id() = 0;
  virtual int32_t query_interface(uint32_t id, void** out) = 0;
  virtual bool is_valid() const = 0;
  virtual int32_t get_integer(int32_t* status) const = 0;
  virtual uint32_t get_unsigned(int32_t* status) const = 0;
  virtual IPmcByteString* to_text_object(int32_t* status) const = 0;
  virtual int32_t to_text(IPmcByteString* out) const = 0;
  virtual const uint8_t* get_octets(uint32_t* length, int32_t* status) const = 0;
  virtual IPmcByteString* to_octets_object(int32_t* status) const = 0;
  virtual int32_t copy_octets(IPmcByteString* out) const = 0;
  virtual uint16_t get_port(int32_t* status) const = 0;
  virtual uint32_t get_high(int32_t* status) const = 0;
  virtual uint32_t get_low(int32_t* status) const = 0;
  virtual int32_t set_integer(int32_t number) = 0;
  virtual int32_t set_unsigned(uint32_t number) = 0;
  virtual int32_t set_from_text(const char* text) = 0;
  virtual int32_t set_from_text_object(const IPmcByteString* text) = 0;
  virtual int32_t set_octets(const void* data, uint32_t length) = 0;
  virtual int32_t set_from_octets_object(const IPmcByteString* bytes) = 0;
  virtual int32_t set_port(uint16_t port) = 0;
  virtual int32_t set_high(uint32_t number) = 0;
  virtual int32_t set_low(uint32_t number) = 0;
  virtual int32_t count() const = 0;
  virtual int32_t index_length(bool implied) const = 0;
  // Filler 0xFFFFFFFF (-1).
  virtual uint32_t element_at(int32_t i, int32_t* status) const = 0;
  virtual int32_t append_index_to(IPmsObjectId* oid, bool implied) const = 0;
  virtual int32_t set_oid_to_index(IPmsObjectId* oid, bool implied) const = 0;
  // count -1: as many as the kind takes (or all that remain, for implied strings).
  virtual int32_t set_from_index(const IPmsObjectId* oid, bool implied, int32_t count) = 0;

 protected:
  virtual ~IPmsSmiValue() = default;
};

// The codec's view of the kinds, one slot per kind.
class IPmsValueVisitor {
 public:
  virtual int32_t visit_integer(IPmsSmiValue* v) = 0;
  virtual int32_t visit_octet_string(IPmsSmiValue* v) = 0;
  virtual int32_t visit_null(IPmsSmiValue* v) = 0;
  virtual int32_t visit_object_id(IPmsSmiValue* v) = 0;
  virtual int32_t visit_ip_address(IPmsSmiValue* v) = 0;
  virtual int32_t visit_counter32(IPmsSmiValue* v) = 0;
  virtual int32_t visit_gauge32(IPmsSmiValue* v) = 0;
  virtual int32_t visit_time_ticks(IPmsSmiValue* v) = 0;
  virtual int32_t visit_opaque(IPmsSmiValue* v) = 0;
  virtual int32_t visit_counter64(IPmsSmiValue* v) = 0;
  virtual int32_t visit_ipv6_address(IPmsSmiValue* v) = 0;
  virtual int32_t visit_udp_address(IPmsSmiValue* v) = 0;
  virtual int32_t visit_ipx_address(IPmsSmiValue* v) = 0;
  virtual int32_t visit_exception(IPmsSmiValue* v) = 0;

 protected:
  virtual ~IPmsValueVisitor() = default;
};

IPmsSmiValue* pmc_create_value(int32_t tag, int32_t* status);
IPmsSmiValue* pmc_create_value_from_integer(int32_t number, int32_t tag, int32_t* status);
IPmsSmiValue* pmc_create_value_from_text(const char* text, int32_t tag, int32_t* status);
