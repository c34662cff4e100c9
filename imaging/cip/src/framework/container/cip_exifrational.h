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

  // Storing either half alone also marks the value as given.
  void set_numerator(T value) {
    numerator = value;
    set = true;
  }
  void set_denominator(T value) {
    denominator = value;
    set = true;
  }
  bool operator==(const CIP_ExifRational& other) const {
    return numerator == other.numerator && denominator == other.denominator && set == other.set;
  }

  T numerator;
  T denominator;
  bool set;
};

// Start values of three multi-picture attributes.
extern const CIP_ExifRational<unsigned> CIP_EXIF_RATIONAL_UNKNOWN[3];

}  // namespace cip
