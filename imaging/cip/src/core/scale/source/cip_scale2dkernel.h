// The quadratic weights of one position and the rounding of a sum, shared by
// the two passes of the quadratic scaler (12 fraction bits).
#pragma once
#include <cstdint>
#include <limits>
#include <type_traits>

#include "framework/utility/cip_fixedrealimpl.h"

namespace cip {

typedef CIP_FixedRealImpl<int, 12> CIP_Scale2DFixed;

// Weights of padded samples k - 1, k and k + 1 for the position e (padded
// coordinates); answers k. Each weight is rounded on its own.
inline uint64_t cip_scale_2d_weights(double e, int32_t w[3]) {
  const uint64_t k = static_cast<uint64_t>(e);
  const double t = e - static_cast<double>(static_cast<uint32_t>(k));
  const double u = 2 * t;
  w[0] = CIP_Scale2DFixed::rounded((u - 1) * (u - 3) / 8).raw();
  w[1] = CIP_Scale2DFixed::rounded(-(u + 1) * (u - 3) / 4).raw();
  w[2] = CIP_Scale2DFixed::rounded((u + 1) * (u - 1) / 8).raw();
  return k;
}

template <class T>
inline T cip_scale_2d_sample(int32_t sum) {
  constexpr int32_t low = std::numeric_limits<T>::min(), high = std::numeric_limits<T>::max();
  int32_t v;
  if constexpr (std::is_signed_v<T>) {
    v = sum >= 0 ? (sum + 2048) >> 12 : -((2048 - sum) >> 12);
  } else {
    if (sum < 0) return 0;
    v = (sum + 2048) >> 12;
  }
  return static_cast<T>(v < low ? low : v > high ? high : v);
}

}  // namespace cip
