/*
 * Expands the CIP_ENCODE_TYPES list twice, once into the methods and single object of each coding
 * class and once into the lookup table of from_id(), so a new list entry reaches both.
 */
#include "framework/base/cip_encodetype.h"

namespace cip {

// constinit has the objects ready before dynamic initialization starts, so instance() also works
// from a static constructor.
#define CIP_DEFINE_ENCODE_TYPE(NAME, ID)                                                    \
  const char* CIP_EncodeType_##NAME::name() const { return #NAME; }                          \
  int32_t CIP_EncodeType_##NAME::id() const { return ID; }                                   \
  namespace {                                                                                \
  constinit const CIP_EncodeType_##NAME encode_type_##NAME;                                  \
  }                                                                                          \
  const CIP_EncodeType* CIP_EncodeType_##NAME::instance() { return &encode_type_##NAME; }
CIP_ENCODE_TYPES(CIP_DEFINE_ENCODE_TYPE)
#undef CIP_DEFINE_ENCODE_TYPE

const CIP_EncodeType* CIP_EncodeType::from_id(int32_t id) {
#define CIP_ENCODE_TYPE_ENTRY(NAME, ID) CIP_EncodeType_##NAME::instance(),
  static const CIP_EncodeType* const table[] = {CIP_ENCODE_TYPES(CIP_ENCODE_TYPE_ENTRY)};
#undef CIP_ENCODE_TYPE_ENTRY
  for (const CIP_EncodeType* t : table)
    if (t->id() == id) return t;
  // An id outside the list, such as 101, yields the unknown descriptor and not null.
  return CIP_EncodeType_unknown::instance();
}

}  // namespace cip
