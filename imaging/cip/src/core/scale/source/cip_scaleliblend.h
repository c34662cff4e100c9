// Blend of two samples and rounding to the sample type, shared by the
// linear-interpolation engines. Results round to the nearest integer with
// halves away from zero and are stored without clamping.
#pragma once
#include <cstdint>
#include <type_traits>

#include "framework/utility/cip_fixedrealimpl.h"

namespace cip {

// A double result rounded into T.
template <class T>
inline T cip_scale_li_round(double v, bool is_unsigned) {
  if (is_unsigned) return static_cast<T>(static_cast<int64_t>(v + 0.5));
  return static_cast<T>(static_cast<int64_t>(v >= 0 ? v + 0.5 : v - 0.5));
}

// A fixed-point raw result (value x 2^24) rounded into T.
template <class T>
inline T cip_scale_li_round(long long v, bool is_unsigned) {
  if (is_unsigned) return static_cast<T>((v + 0x800000) >> 24);
  return static_cast<T>(CIP_FixedRealImpl<long long, 24>::from_raw(v).rounded_integer());
}

// a with weight 1 - f and b with weight f.
template <class T>
inline T cip_scale_li_blend(long long a, long long b, double f, bool is_unsigned) {
  return cip_scale_li_round<T>(static_cast<double>(b) * f + (1.0 - f) * static_cast<double>(a), is_unsigned);
}

// The same with f the raw fraction F (0 to 2^24).
template <class T>
inline T cip_scale_li_blend(long long a, long long b, long long f, bool is_unsigned) {
  // Unsigned 8-bit sums stay below 255 x 2^24 + 2^23 < 2^32: the same value in
  // 32-bit lanes, which vectorise.
  if constexpr (std::is_same_v<T, unsigned char>) {
    if (is_unsigned)
      return static_cast<T>((static_cast<uint32_t>(a) * static_cast<uint32_t>((1LL << 24) - f) +
                             static_cast<uint32_t>(b) * static_cast<uint32_t>(f) + 0x800000u) >>
                            24);
  }
  return cip_scale_li_round<T>(a * ((1LL << 24) - f) + b * f, is_unsigned);
}

}  // namespace cip
