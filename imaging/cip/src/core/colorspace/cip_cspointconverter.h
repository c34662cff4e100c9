// One pixel of one colour type to one pixel of another.
#pragma once
#include <limits>

#include "framework/base/cip_root.h"

namespace cip {

// T: double for the hub and decimal converters (samples normalised to [0, 1]),
// unsigned 8- or 16-bit for the integer converters.
template <class T>
class CIP_CsPointConverter : public CIP_Utility {
 public:
  explicit CIP_CsPointConverter(CIP_Manager* manager) : CIP_Utility(manager) {}
  // src and dst hold the channels of one pixel; converters read all of src
  // before they write dst.
  virtual void convert(const T* src, T* dst) const = 0;
  static constexpr T highest() { return std::numeric_limits<T>::max(); }
};

// A double to a sample of T: below 0 or not a number gives 0, above the top the
// top, anything else the integer part of value + 0.5.
template <class T>
inline T cip_round_sample(double value) {
  constexpr double top = static_cast<double>(std::numeric_limits<T>::max());
  if (!(value >= 0.0)) return 0;
  if (value > top) return std::numeric_limits<T>::max();
  return static_cast<T>(value + 0.5);
}

// value clamped to [0, 1]; not a number gives 0.
inline double cip_clamp01(double value) {
  if (!(value >= 0.0)) return 0.0;
  return value > 1.0 ? 1.0 : value;
}

}  // namespace cip
