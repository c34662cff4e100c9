// An angle in degrees reduced to 0 .. 359.
#pragma once
#include <cstdint>

namespace cip {

template <class I, class F>
class CIP_Angle {
 public:
  explicit CIP_Angle(I degrees) : value_(degrees % 360 < 0 ? degrees % 360 + 360 : degrees % 360) {}
  virtual ~CIP_Angle() = default;
  I value() const { return value_; }

 private:
  I value_;
};

}  // namespace cip
