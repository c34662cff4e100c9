/*
 * Picks the storage type for a field type number and constructs the tag in memory from the
 * factory's allocator; the tag keeps the number it was asked for.
 */
#include "core/tiff/tztiff_tagfactory.h"

#include <new>

namespace cip {

template <class T>
TZTIFF_Tag* TZTIFF_TagFactory::make(uint16_t tag, uint16_t type) {
  // The tag later frees itself through this allocator in destroy(), so a factory left on default_
  // makes none.
  if (allocator_ == &default_) return nullptr;
  void* block = allocate(sizeof(TZTIFF_Tag_T<T>));
  if (!block) return nullptr;
  return ::new (block) TZTIFF_Tag_T<T>(allocator_, tag, type);
}

TZTIFF_Tag* TZTIFF_TagFactory::create_tag(uint16_t tag, uint16_t type) {
  switch (type) {
    case 0:
    case 1:
    case 2:
    case 6:
    case 7:
      return make<uint8_t>(tag, type);
    case 3:
    case 8:
      return make<uint16_t>(tag, type);
    case 4:
    case 9:
    case 11:
    case 13:
      return make<uint32_t>(tag, type);
    case 5:
      return make<TZTIFF_Rational_T<unsigned>>(tag, type);
    case 10:
      return make<TZTIFF_Rational_T<int>>(tag, type);
    case 12:
      return make<double>(tag, type);
    default:
      return nullptr;
  }
}

}  // namespace cip
