/*
 * Defines the sample data types the same way for each: a bit-depth rule, a name, an id and one
 * constant object whose address identifies the type. from_id turns a stored number back into that
 * object.
 */
#include "framework/base/cip_datatype.h"

namespace cip {

// CHECK is pasted into check_bits as an expression, so each entry must refer to the depth by the
// parameter name bits.
#define CIP_DEFINE_DATA_TYPE(NAME, ID, CHECK)                                           \
  bool CIP_DataType_##NAME::check_bits(uint32_t bits) const { return CHECK; }            \
  const char* CIP_DataType_##NAME::name() const { return #NAME; }                        \
  int32_t CIP_DataType_##NAME::id() const { return ID; }                                 \
  namespace {                                                                            \
  constinit const CIP_DataType_##NAME data_type_##NAME;                                  \
  }                                                                                      \
  const CIP_DataType* CIP_DataType_##NAME::instance() { return &data_type_##NAME; }

// A depth of 16 passes for both integer types but not for floating; unknown refuses only 0.
CIP_DEFINE_DATA_TYPE(u_integer, 0, bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 32)
CIP_DEFINE_DATA_TYPE(s_integer, 1, bits == 8 || bits == 16 || bits == 32)
CIP_DEFINE_DATA_TYPE(floating, 2, bits == 32 || bits == 64)
CIP_DEFINE_DATA_TYPE(unknown, -1, bits != 0)
#undef CIP_DEFINE_DATA_TYPE

const CIP_DataType* CIP_DataType::from_id(int32_t id) {
  // A new type must be added here as well, or from_id answers unknown for its id.
  static const CIP_DataType* const table[] = {CIP_DataType_u_integer::instance(), CIP_DataType_s_integer::instance(),
                                              CIP_DataType_floating::instance(), CIP_DataType_unknown::instance()};
  for (const CIP_DataType* t : table)
    if (t->id() == id) return t;
  // Never null: an id such as 3 falls through to the unknown type.
  return CIP_DataType_unknown::instance();
}

}  // namespace cip
