// Writes one value of a tag of one storage type.
#pragma once
#include <type_traits>

#include "core/tiff/tztiff_rational.h"
#include "core/tiff/tztiff_valueoutputstorage.h"

namespace cip {

// The branch is chosen at compile time from T, and the output object alone decides the byte order.
template <class T>
class TZTIFF_TagValueWriter_T {
 public:
  bool write(TZTIFF_ValueOutputStorage& out, const T& value) const {
    if constexpr (std::is_same_v<T, uint8_t>) return out.write_byte(value);
    if constexpr (std::is_same_v<T, uint16_t>) return out.write_u16(value);
    if constexpr (std::is_same_v<T, uint32_t>) return out.write_u32(value);
    if constexpr (std::is_same_v<T, double>) return out.write_double(value);
    // Both signs share one call: a numerator of -1 is cast to 0xFFFFFFFF, the same 32 bits, so the
    // sign survives in the file.
    if constexpr (tztiff_is_rational<T>::value)
      return out.write_rational(TZTIFF_Rational_T<unsigned>{static_cast<unsigned>(value.numerator),
                                                            static_cast<unsigned>(value.denominator)});
    return false;
  }
};

}  // namespace cip
