// The eight sample types: choice from a header's depth and data type, ranges,
// and the one rule by which a double is stored into a sample.
#pragma once
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "framework/base/cip_datatype.h"

namespace cip {

class CIP_SampleType {
 public:
  template <class T>
  struct Tag {
    typedef T type;
  };

  // Calls f(Tag<T>()) for the sample type of bits and data type: 8 and 16 bits are
  // unsigned only for u_integer, 32 bits are float for floating, other depths double.
  template <class F>
  static auto with(uint32_t bits, const CIP_DataType* type, F&& f) {
    const bool u = type == CIP_DataType_u_integer::instance();
    switch (bits) {
      case 8:
        return u ? f(Tag<unsigned char>()) : f(Tag<signed char>());
      case 16:
        return u ? f(Tag<unsigned short>()) : f(Tag<short>());
      case 32:
        if (u) return f(Tag<unsigned int>());
        return type == CIP_DataType_s_integer::instance() ? f(Tag<int>()) : f(Tag<float>());
      default:
        return f(Tag<double>());
    }
  }

  template <class T>
  static constexpr double min() {
    if constexpr (std::is_floating_point_v<T>)
      return -static_cast<double>(std::numeric_limits<T>::max());
    else
      return static_cast<double>(std::numeric_limits<T>::min());
  }
  template <class T>
  static constexpr double max() {
    return static_cast<double>(std::numeric_limits<T>::max());
  }

  // Below the range or not a number: min; above: max; integers round half away
  // from zero (unsigned: half up), float to nearest.
  template <class T>
  static T store(double v) {
    if (!(v >= min<T>())) return static_cast<T>(min<T>());
    if (v > max<T>()) return static_cast<T>(max<T>());
    if constexpr (std::is_floating_point_v<T>) {
      return static_cast<T>(v);
    } else if constexpr (std::is_signed_v<T>) {
      return static_cast<T>(v >= 0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5));
    } else {
      return static_cast<T>(std::trunc(v + 0.5));
    }
  }

  template <class T>
  static T load(const uint8_t* p, uint64_t i) {
    T v;
    std::memcpy(&v, p + i * sizeof(T), sizeof(T));
    return v;
  }
  template <class T>
  static void put(uint8_t* p, uint64_t i, T v) {
    std::memcpy(p + i * sizeof(T), &v, sizeof(T));
  }
};

// Within 2^-52 of each other.
inline bool cip_near(double a, double b) { return std::fabs(a - b) <= 2.220446049250313e-16; }

}  // namespace cip
