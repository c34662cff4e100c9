// Integer converters over unsigned 8- or 16-bit samples (highest value 255 or 65535).
#pragma once
#include <algorithm>

#include "core/colorspace/cip_cspointconverters.h"

namespace cip {

// The complement is its own inverse, so one class serves both directions: with 8 bits 200 becomes
// 55, and 55 becomes 200 again.
template <class T>
class Gray2grayrevINT : public CIP_CsPointConverter<T> {
 public:
  explicit Gray2grayrevINT(CIP_Manager* manager) : CIP_CsPointConverter<T>(manager) {}
  void convert(const T* src, T* dst) const override { dst[0] = static_cast<T>(this->highest() - src[0]); }
};

template <class T>
class Rgb2cmyINT : public CIP_CsPointConverter<T> {
 public:
  explicit Rgb2cmyINT(CIP_Manager* manager) : CIP_CsPointConverter<T>(manager) {}
  void convert(const T* src, T* dst) const override {
    // All three samples are read before the first write, so src and dst may overlap.
    const T r = src[0], g = src[1], b = src[2];
    dst[0] = static_cast<T>(this->highest() - r);
    dst[1] = static_cast<T>(this->highest() - g);
    dst[2] = static_cast<T>(this->highest() - b);
  }
};

template <class T>
class Rgb2cmykINT : public CIP_CsPointConverter<T> {
 public:
  explicit Rgb2cmykINT(CIP_Manager* manager) : CIP_CsPointConverter<T>(manager) {}
  void convert(const T* src, T* dst) const override {
    const T max = this->highest();
    const T c = static_cast<T>(max - src[0]), m = static_cast<T>(max - src[1]), y = static_cast<T>(max - src[2]);
    // The amount common to c, m and y moves into k without rescaling the rest. With 8 bits, RGB
    // (200, 100, 50) gives c, m, y = 55, 155, 205 and k = 55, stored as (0, 100, 150, 55).
    // Cmyk2rgbINT adds k back and returns exactly (200, 100, 50).
    const T k = std::min(std::min(c, m), y);
    if (k == max) {
      dst[0] = dst[1] = dst[2] = 0;
    } else {
      dst[0] = static_cast<T>(c - k);
      dst[1] = static_cast<T>(m - k);
      dst[2] = static_cast<T>(y - k);
    }
    dst[3] = k;
  }
};

template <class T>
class Cmyk2rgbINT : public CIP_CsPointConverter<T> {
 public:
  explicit Cmyk2rgbINT(CIP_Manager* manager) : CIP_CsPointConverter<T>(manager) {}
  void convert(const T* src, T* dst) const override {
    // The sums need more room than T: c + k can reach 131070 for 16-bit samples. Clamping to max
    // keeps the subtraction from wrapping; with 8 bits, c = 200 and k = 100 give 300, cut to 255,
    // so red is 0.
    const uint32_t max = this->highest();
    const uint32_t c = src[0], m = src[1], y = src[2], k = src[3];
    dst[0] = static_cast<T>(max - std::min(max, c + k));
    dst[1] = static_cast<T>(max - std::min(max, m + k));
    dst[2] = static_cast<T>(max - std::min(max, y + k));
  }
};

// Runs a decimal converter of three channels on samples scaled by 1 / highest.
template <class T, class Decimal>
class CIP_CsScaledConverter : public CIP_CsPointConverter<T> {
 public:
  // inverse_ is computed once here, so each pixel costs multiplications instead of divisions.
  explicit CIP_CsScaledConverter(CIP_Manager* manager)
      : CIP_CsPointConverter<T>(manager), decimal_(manager), inverse_(1.0 / this->highest()) {}
  void convert(const T* src, T* dst) const override {
    const double in[3] = {src[0] * inverse_, src[1] * inverse_, src[2] * inverse_};
    double out[3];
    decimal_.convert(in, out);
    // Back to the sample scale: with 8 bits a decimal 0.2 becomes 51.
    for (int i = 0; i < 3; ++i) dst[i] = cip_round_sample<T>(this->highest() * out[i]);
  }

 private:
  Decimal decimal_;
  double inverse_;
};

// T only sets the scale at both ends; the HSL arithmetic itself runs in doubles.
template <class T, class D = double>
class Rgb2hslINT : public CIP_CsScaledConverter<T, Rgb2hslDEC> {
 public:
  explicit Rgb2hslINT(CIP_Manager* manager) : CIP_CsScaledConverter<T, Rgb2hslDEC>(manager) {}
};

template <class T, class D = double>
class Hsl2rgbINT : public CIP_CsScaledConverter<T, Hsl2rgbDEC> {
 public:
  explicit Hsl2rgbINT(CIP_Manager* manager) : CIP_CsScaledConverter<T, Hsl2rgbDEC>(manager) {}
};

}  // namespace cip
