// Second interface of object identifier values: OID operations.
#pragma once
#include <cstdint>

class IPmcByteString;
class IPmsSmiValue;

// Relation codes of compare.
namespace pms_relation {
constexpr int32_t kEqual = 0;
constexpr int32_t kOtherUnder = 1;
constexpr int32_t kThisUnder = 2;
constexpr int32_t kBefore = 3;
constexpr int32_t kAfter = 4;
}  // namespace pms_relation

class IPmsObjectId {
 public:
  virtual IPmsObjectId* clone_oid(int32_t* status) const = 0;
  virtual int32_t compare(const char* text, int32_t* status) const = 0;
  virtual int32_t compare(const IPmsObjectId* oid, int32_t* status) const = 0;
  virtual int32_t strip_prefix(const char* text) = 0;
  virtual int32_t strip_prefix(const IPmsObjectId* oid) = 0;
  virtual int32_t append_text(const char* text) = 0;
  virtual int32_t append_subid(uint32_t number) = 0;
  virtual int32_t append_oid(const IPmsObjectId* oid) = 0;
  virtual int32_t append_index_from_text(const char* text, int32_t tag, bool implied) = 0;
  virtual int32_t append_index(const IPmsSmiValue* value, bool implied) = 0;
  virtual IPmsObjectId* pop_front_as_oid(int32_t n, int32_t* status) = 0;
  virtual int32_t pop_front_into(IPmsObjectId* oid, int32_t n) = 0;
  virtual uint32_t pop_front_number(int32_t* status) = 0;
  virtual IPmcByteString* pop_front_as_text_object(int32_t n, int32_t* status) = 0;
  virtual int32_t pop_front_into_text_object(IPmcByteString* out, int32_t n) = 0;
  virtual IPmsSmiValue* pop_front_value(int32_t tag, bool implied, int32_t count, int32_t* status) = 0;
  virtual int32_t pop_front_into_value(IPmsSmiValue* value, bool implied, int32_t count) = 0;
  virtual int32_t erase(int32_t position, int32_t n) = 0;
  virtual IPmsSmiValue* front_value(int32_t tag, bool implied, int32_t* status) const = 0;
  virtual int32_t front_into_value(IPmsSmiValue* value, bool implied) const = 0;
  virtual int32_t set_to_index_of(const IPmsSmiValue* value, bool implied) = 0;

  // Helpers every implementation offers.
  virtual IPmsSmiValue* as_value() = 0;
  virtual const char* text() const = 0;
  virtual int32_t subid_count() const = 0;
  virtual int32_t set_text(const char* text) = 0;

 protected:
  virtual ~IPmsObjectId() = default;
};

IPmsObjectId* pmc_create_object_id(int32_t* status);
IPmsObjectId* pmc_create_object_id_from_text(const char* text, int32_t* status);
