// A TIFF rational: numerator and denominator.
#pragma once
#include <cstdint>

namespace cip {

template <class T>
struct TZTIFF_Rational_T {
  T numerator = 0;
  T denominator = 0;
};

template <class T>
struct tztiff_is_rational {
  static constexpr bool value = false;
};
template <class R>
struct tztiff_is_rational<TZTIFF_Rational_T<R>> {
  static constexpr bool value = true;
};

}  // namespace cip
