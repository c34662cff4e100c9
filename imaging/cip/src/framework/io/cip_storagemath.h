// Position arithmetic shared by the storages: sums that saturate instead of
// overflowing, then clamp to a range.
#pragma once
#include <cstdint>

namespace cip {

inline int64_t cip_saturating_add(int64_t a, int64_t b) {
  int64_t sum;
  if (__builtin_add_overflow(a, b, &sum)) return b < 0 ? INT64_MIN : INT64_MAX;
  return sum;
}

// a + b held to [low, high].
inline int64_t cip_clamp_add(int64_t a, int64_t b, int64_t low, int64_t high) {
  int64_t sum = cip_saturating_add(a, b);
  return sum < low ? low : (sum > high ? high : sum);
}

}  // namespace cip
