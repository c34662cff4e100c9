// A TIFF rational as the attributes hold it, with a flag telling that it was set.
#pragma once
#include <cstdint>
#include <limits>

namespace cip {

template <class T>
class CIP_TIFFRational {
 public:
  CIP_TIFFRational() = default;
  CIP_TIFFRational(T n, T d, bool is_set) : numerator(n), denominator(d), set(is_set ? 1 : 0) {}
  virtual ~CIP_TIFFRational() = default;
  CIP_TIFFRational(const CIP_TIFFRational&) = default;
  CIP_TIFFRational& operator=(const CIP_TIFFRational&) = default;

  bool operator==(const CIP_TIFFRational& other) const {
    return numerator == other.numerator && denominator == other.denominator && set == other.set;
  }
  bool operator!=(const CIP_TIFFRational& other) const { return !(*this == other); }
  // A zero denominator answers the largest finite double.
  double to_double() const {
    if (denominator == 0) return std::numeric_limits<double>::max();
    return static_cast<double>(numerator) / static_cast<double>(denominator);
  }

  T numerator = 0;
  T denominator = 1;
  uint8_t set = 0;
};

// The empty rational (0/1, not set) of the TIFF reader and of the TIFF writer.
extern const CIP_TIFFRational<unsigned> cip_tiff_reader_empty_rational;
extern const CIP_TIFFRational<unsigned> cip_tiff_writer_empty_rational;

}  // namespace cip
