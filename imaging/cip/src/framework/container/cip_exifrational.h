#pragma once
#include <cstdint>

namespace cip {

template <class T>
class CIP_ExifRational {
 public:
  CIP_ExifRational() : numerator(0), denominator(1), set(false) {}
  CIP_ExifRational(T num, T den) : numerator(num), denominator(den), set(true) {}
  CIP_ExifRational(const CIP_ExifRational&) = default;
  CIP_ExifRational& operator=(const CIP_ExifRational&) = default;

  T numerator;
  T denominator;
  bool set;
};

// Start values of three multi-picture attributes.
extern const CIP_ExifRational<unsigned> CIP_EXIF_RATIONAL_UNKNOWN[3];

}  // namespace cip
