// Position arithmetic of the run-length scalers: positions are
// doubles cut to unsigned 32-bit values.
#pragma once
#include <cmath>
#include <cstdint>

namespace cip {

// x truncated toward zero as an unsigned 32-bit value; values outside the
// range (which a valid run never gives) are held at its ends.
inline uint32_t scale_tzrle_trunc(double x) {
  if (!(x > 0.0)) return 0;
  if (x >= 4294967295.0) return 0xFFFFFFFFu;
  return static_cast<uint32_t>(x);
}

// round(x) = trunc(x + 0.5).
inline uint32_t scale_tzrle_round(double x) { return scale_tzrle_trunc(x + 0.5); }

inline uint32_t scale_tzrle_ceil(double x) { return scale_tzrle_trunc(std::ceil(x)); }

}  // namespace cip
