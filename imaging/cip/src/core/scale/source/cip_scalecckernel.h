// The cubic-convolution weights of one sampling position and the rounding of
// a weighted sum into a sample, shared by the width and height passes.
#pragma once
#include <cstdint>
#include <limits>
#include <type_traits>

#include "framework/utility/cip_fixedrealimpl.h"

namespace cip {

typedef CIP_FixedRealImpl<long long, 24> CIP_ScaleCCFixed;

// Weights of the taps at distances t + 1, t, 1 - t and 2 - t; w1 makes the sum one.
inline void cip_scale_cc_weights(double t, double a, double w[4]) {
  const double x = t + 1.0;
  w[0] = (((x - 2.0) * a) * (x - 2.0)) * (x - 1.0);
  const double u = 1.0 - t;
  w[2] = (((((a + 2.0) * u) * u) - u) - 1.0) * (u - 1.0);
  const double v = 2.0 - t;
  w[3] = (((v - 2.0) * a) * (v - 2.0)) * (v - 1.0);
  w[1] = ((1.0 - w[0]) - w[2]) - w[3];
}

inline void cip_scale_cc_weights(double t, double a, long long w[4]) {
  double d[4];
  cip_scale_cc_weights(t, a, d);
  w[0] = CIP_ScaleCCFixed::rounded(d[0]).raw();
  w[2] = CIP_ScaleCCFixed::rounded(d[2]).raw();
  w[3] = CIP_ScaleCCFixed::rounded(d[3]).raw();
  w[1] = CIP_ScaleCCFixed::kOne - w[0] - w[3] - w[2];
}

// A sum in double: unsigned samples round halves up and never go negative,
// signed ones round halves away from zero; both are held to [low, high].
template <class T>
inline T cip_scale_cc_sample(double s, bool is_unsigned, T low, T high) {
  if (is_unsigned) {
    if (s < 0) return 0;
    const double r = s + 0.5;
    return r >= static_cast<double>(high) ? high : static_cast<T>(static_cast<uint32_t>(r));
  }
  double r = s >= 0 ? s + 0.5 : s - 0.5;
  if (r > 2147483647.0) r = 2147483647.0;
  if (r < -2147483648.0) r = -2147483648.0;
  const int32_t v = static_cast<int32_t>(r);
  return v < low ? low : v > high ? high : static_cast<T>(v);
}

// The same for a sum in units of 2^-24.
template <class T>
inline T cip_scale_cc_sample(long long s, bool is_unsigned, T low, T high) {
  constexpr long long half = 1LL << 23;
  if (is_unsigned) {
    if (s < 0) return 0;
    const long long v = (s + half) >> 24;
    return v >= high ? high : static_cast<T>(v);
  }
  long long v = 0;
  if (s > 0) v = (s + half) >> 24;
  if (s < 0) v = -((half - s) >> 24);
  return v < low ? low : v > high ? high : static_cast<T>(v);
}

// The output range of T kept to significant bits (0: all of them).
template <class T>
inline void cip_scale_cc_range(uint16_t bits, uint16_t significant, T& low, T& high) {
  low = std::numeric_limits<T>::min();
  high = std::numeric_limits<T>::max();
  if (significant == 0 || significant >= bits) return;
  const int shift = bits - significant;
  if constexpr (std::is_signed_v<T>) {
    low = static_cast<T>(low >> shift);
    high = static_cast<T>(high >> shift);
  } else {
    high = static_cast<T>(high >> shift);
  }
}

}  // namespace cip
