// The block mean of the integer area reduction engines.
#pragma once
#include <cstdint>
#include <type_traits>

namespace cip {

// k for factor = 2^k with k from 1 to 63, else 0.
inline uint64_t cip_iar_shift(uint64_t factor) {
  for (uint64_t k = 1; k < 64; ++k)
    if (factor == uint64_t{1} << k) return k;
  return 0;
}

// floor((sum + floor(factor / 2)) / factor): the mean with halves upward, for
// signed sums too (the shift is arithmetic, the division floors).
template <class A>
inline A cip_iar_mean(A sum, uint64_t factor, uint64_t shift) {
  const A v = sum + static_cast<A>(factor / 2);
  if (shift) return v >> shift;
  const A f = static_cast<A>(factor);
  A q = v / f;
  if constexpr (std::is_signed_v<A>) {
    if (v % f != 0 && v < 0) --q;
  }
  return q;
}

}  // namespace cip
