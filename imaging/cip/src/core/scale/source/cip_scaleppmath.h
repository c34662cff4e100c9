// Normalisation checks of the PP reduction engines in fixed point.
#pragma once
#include <cstdint>
#include <limits>

#include "framework/utility/cip_fixedrealimpl.h"

namespace cip {

// True when the fixed product of (total weight c) x extreme and inv (1 / r),
// both raw, comes back within half of the extreme, for the largest and, for
// signed T, the smallest sample value: only then may a sum of such weights be
// normalised by the fixed product.
template <class T>
inline bool cip_pp_fixed_normalises(long long c, long long inv) {
  typedef CIP_FixedRealImpl<long long, 24> Fixed;
  constexpr long long half = Fixed::kOne / 2;
  for (long long extreme : {static_cast<long long>(std::numeric_limits<T>::max()),
                            static_cast<long long>(std::numeric_limits<T>::min())}) {
    if (extreme == 0) continue;
    long long scaled = 0;
    if (__builtin_mul_overflow(c, extreme, &scaled)) return false;
    const long long v = (Fixed::from_raw(scaled) * Fixed::from_raw(inv)).raw();
    const long long target = extreme * Fixed::kOne;
    if (!(v > target - half && v < target + half)) return false;
  }
  return true;
}

// A fixed-point sum of samples of T with total weight below bound (raw) fits
// in 64 bits.
template <class T>
inline bool cip_pp_fixed_sum_fits(uint64_t bound) {
  uint64_t most = 0;
  const uint64_t extreme = static_cast<uint64_t>(-static_cast<long long>(std::numeric_limits<T>::min())) >
                                   static_cast<uint64_t>(std::numeric_limits<T>::max())
                               ? static_cast<uint64_t>(-static_cast<long long>(std::numeric_limits<T>::min()))
                               : static_cast<uint64_t>(std::numeric_limits<T>::max());
  return !__builtin_mul_overflow(bound, extreme, &most) && most <= static_cast<uint64_t>(INT64_MAX);
}

}  // namespace cip

namespace cip {

// True when every product of a sum of samples of T with total weight below
// bound (raw) and inv (raw, positive) fits in 64 bits: the fixed product
// floor(s x inv / 2^24) is then the plain product shifted right by 24.
template <class T>
inline bool cip_pp_narrow_product(uint64_t bound, long long inv) {
  const uint64_t extreme = static_cast<uint64_t>(-static_cast<long long>(std::numeric_limits<T>::min())) >
                                   static_cast<uint64_t>(std::numeric_limits<T>::max())
                               ? static_cast<uint64_t>(-static_cast<long long>(std::numeric_limits<T>::min()))
                               : static_cast<uint64_t>(std::numeric_limits<T>::max());
  uint64_t sum = 0, product = 0;
  return inv > 0 && !__builtin_mul_overflow(bound, extreme, &sum) &&
         !__builtin_mul_overflow(sum, static_cast<uint64_t>(inv), &product) && product <= static_cast<uint64_t>(INT64_MAX);
}

// The fixed product of a raw sum and inv (floor(s x inv / 2^24)); Narrow: by
// the plain 64-bit product, for sums that cip_pp_narrow_product admits.
template <bool Narrow>
inline long long cip_pp_fixed_normalise(long long s, long long inv) {
  typedef CIP_FixedRealImpl<long long, 24> Fixed;
  if constexpr (Narrow)
    return (s * inv) >> 24;
  else
    return (Fixed::from_raw(s) * Fixed::from_raw(inv)).raw();
}

}  // namespace cip
