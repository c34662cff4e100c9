// The double converters: to and from the XYZ hub (D50), and the decimal
// converters between encoded spaces that the hub converters are built from.
#pragma once
#include <cstdint>

#include "core/colorspace/cip_cspointconverter.h"

namespace cip {

typedef CIP_CsPointConverter<double> CIP_CsPointConverterD;

// The macro only declares convert(), so each name added to the list also needs its own out-of-line
// definition. The #undef after the list keeps the macro out of files that include this header.
#define CIP_DECLARE_POINT_CONVERTER(NAME)                                   \
  class NAME : public CIP_CsPointConverterD {                               \
   public:                                                                  \
    explicit NAME(CIP_Manager* manager) : CIP_CsPointConverterD(manager) {} \
    void convert(const double* src, double* dst) const override;            \
  };

// Hub converters of one step.
CIP_DECLARE_POINT_CONVERTER(Srgb2xyz)
CIP_DECLARE_POINT_CONVERTER(Xyz2srgb)
CIP_DECLARE_POINT_CONVERTER(Adobergb2xyz)
CIP_DECLARE_POINT_CONVERTER(Xyz2adobergb)
CIP_DECLARE_POINT_CONVERTER(Cielab2xyz)  // unscaled L*a*b*, a building block
CIP_DECLARE_POINT_CONVERTER(Xyz2cielab)
CIP_DECLARE_POINT_CONVERTER(Icclab2xyz)
CIP_DECLARE_POINT_CONVERTER(Xyz2icclab)
CIP_DECLARE_POINT_CONVERTER(Lstar2xyz)
CIP_DECLARE_POINT_CONVERTER(Xyz2lstar)
// Decimal converters.
CIP_DECLARE_POINT_CONVERTER(Gray2rgbDEC)
CIP_DECLARE_POINT_CONVERTER(Rgb2grayDEC)
CIP_DECLARE_POINT_CONVERTER(Rgb2cmyDEC)
CIP_DECLARE_POINT_CONVERTER(Rgb2cmykDEC)
CIP_DECLARE_POINT_CONVERTER(Cmyk2rgbDEC)
CIP_DECLARE_POINT_CONVERTER(Rgb2ycbcrDEC)
CIP_DECLARE_POINT_CONVERTER(Ycbcr2srgbDEC)
CIP_DECLARE_POINT_CONVERTER(Rgb2hslDEC)
CIP_DECLARE_POINT_CONVERTER(Hsl2rgbDEC)
CIP_DECLARE_POINT_CONVERTER(GrayInvertDEC)  // 1 - v of one channel
#undef CIP_DECLARE_POINT_CONVERTER

// ITU-T T.42 Lab; T (unsigned 8- or 16-bit) chooses the scale of the offsets.
template <class T>
class Cielab2itulabDEC : public CIP_CsPointConverterD {
 public:
  explicit Cielab2itulabDEC(CIP_Manager* manager);
  void convert(const double* src, double* dst) const override;
  // Points into the converter itself: three doubles, valid only while the converter lives.
  const double* offsets() const { return offset_; }

 private:
  double offset_[3];
};

// The opposite direction of Cielab2itulabDEC. It keeps its own offsets, so both ends of a round
// trip have to use the same T.
template <class T>
class Itulab2cielabDEC : public CIP_CsPointConverterD {
 public:
  explicit Itulab2cielabDEC(CIP_Manager* manager);
  void convert(const double* src, double* dst) const override;
  const double* offsets() const { return offset_; }

 private:
  double offset_[3];
};

// Two steps run in order through a pixel of doubles; both steps are members.
template <class First, class Second>
class CIP_CsTwoStepConverter : public CIP_CsPointConverterD {
 public:
  explicit CIP_CsTwoStepConverter(CIP_Manager* manager)
      : CIP_CsPointConverterD(manager), first_(manager), second_(manager) {}
  // src is read only by the first step and dst written only by the second, so src and dst may be
  // the same pixel.
  void convert(const double* src, double* dst) const override {
    // Four zeroed doubles hold the widest middle pixel, CMYK; when the first step writes fewer
    // channels the rest stay 0.
    double between[4] = {0.0, 0.0, 0.0, 0.0};
    first_.convert(src, between);
    second_.convert(between, dst);
  }

 private:
  // Held by value: both steps are built with the converter and die with it, and no pixel costs an
  // allocation.
  First first_;
  Second second_;
};

// A real class rather than an alias, with a constructor from the manager alone, so that a declared
// name can itself serve as FIRST or SECOND of another chain.
#define CIP_DECLARE_TWO_STEP(NAME, FIRST, SECOND)                                           \
  class NAME : public CIP_CsTwoStepConverter<FIRST, SECOND> {                               \
   public:                                                                                  \
    explicit NAME(CIP_Manager* manager) : CIP_CsTwoStepConverter<FIRST, SECOND>(manager) {} \
  };

// Order matters: Grayrev2xyz contains Gray2xyz, and Xyz2grayrev contains Xyz2gray, so the inner
// class has to come first. Grayrev2xyz thus runs three steps: invert, gray to RGB, RGB to XYZ.
// Cmy2xyz uses Rgb2cmyDEC for the way back, which relies on that step being its own inverse.
CIP_DECLARE_TWO_STEP(Gray2xyz, Gray2rgbDEC, Srgb2xyz)
CIP_DECLARE_TWO_STEP(Grayrev2xyz, GrayInvertDEC, Gray2xyz)
CIP_DECLARE_TWO_STEP(Cmy2xyz, Rgb2cmyDEC, Srgb2xyz)
CIP_DECLARE_TWO_STEP(Cmyk2xyz, Cmyk2rgbDEC, Srgb2xyz)
CIP_DECLARE_TWO_STEP(Hsl2xyz, Hsl2rgbDEC, Srgb2xyz)
CIP_DECLARE_TWO_STEP(Ycbcr2xyz, Ycbcr2srgbDEC, Srgb2xyz)
CIP_DECLARE_TWO_STEP(Xyz2gray, Xyz2srgb, Rgb2grayDEC)
CIP_DECLARE_TWO_STEP(Xyz2grayrev, Xyz2gray, GrayInvertDEC)
CIP_DECLARE_TWO_STEP(Xyz2cmy, Xyz2srgb, Rgb2cmyDEC)
CIP_DECLARE_TWO_STEP(Xyz2cmyk, Xyz2srgb, Rgb2cmykDEC)
CIP_DECLARE_TWO_STEP(Xyz2hsl, Xyz2srgb, Rgb2hslDEC)
CIP_DECLARE_TWO_STEP(Xyz2ycbcr, Xyz2srgb, Rgb2ycbcrDEC)
#undef CIP_DECLARE_TWO_STEP

template <class T>
class Itulab2xyz : public CIP_CsTwoStepConverter<Itulab2cielabDEC<T>, Cielab2xyz> {
 public:
  // The middle pixel is unscaled L*a*b*, the form that Cielab2xyz takes; Icclab2xyz would not fit
  // here.
  explicit Itulab2xyz(CIP_Manager* manager) : CIP_CsTwoStepConverter<Itulab2cielabDEC<T>, Cielab2xyz>(manager) {}
};

template <class T>
class Xyz2itulab : public CIP_CsTwoStepConverter<Xyz2cielab, Cielab2itulabDEC<T>> {
 public:
  explicit Xyz2itulab(CIP_Manager* manager) : CIP_CsTwoStepConverter<Xyz2cielab, Cielab2itulabDEC<T>>(manager) {}
};

// These declarations stop every including file from instantiating the members again. The
// constructors and convert() have no body in this header, so a T other than these two needs its
// own instantiation.
extern template class Cielab2itulabDEC<uint8_t>;
extern template class Cielab2itulabDEC<uint16_t>;
extern template class Itulab2cielabDEC<uint8_t>;
extern template class Itulab2cielabDEC<uint16_t>;

}  // namespace cip
