// Sample-type descriptors: one process-wide instance per value.
#pragma once
#include <cstdint>

namespace cip {

// Callers hold these descriptors by pointer and compare them by address, as CIP_Header::is_valid()
// does with the u_integer instance, so a second object of the same value would not compare equal.
class CIP_DataType {
 public:
  virtual ~CIP_DataType() = default;
  virtual bool check_bits(uint32_t bits) const = 0;
  virtual const char* name() const = 0;
  virtual int32_t id() const = 0;
  static const CIP_DataType* from_id(int32_t id);
};

// Pasting NAME into the class name gives each value its own type with its own instance().
#define CIP_DECLARE_DATA_TYPE(NAME)                            \
  class CIP_DataType_##NAME final : public CIP_DataType {      \
   public:                                                     \
    bool check_bits(uint32_t bits) const override;             \
    const char* name() const override;                         \
    int32_t id() const override;                               \
    static const CIP_DataType* instance();                     \
  };
CIP_DECLARE_DATA_TYPE(u_integer)
CIP_DECLARE_DATA_TYPE(s_integer)
CIP_DECLARE_DATA_TYPE(floating)
CIP_DECLARE_DATA_TYPE(unknown)
#undef CIP_DECLARE_DATA_TYPE

}  // namespace cip
