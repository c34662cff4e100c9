/*
 * Does the colour arithmetic for single pixels in double precision. XYZ is scaled so that white
 * has Y = 1, and the Lab and L* converters share one pair of curve functions and one white point.
 * The RGB converters add a matrix and a tone curve, while the remaining ones move between RGB and
 * gray, CMY, CMYK, YCbCr or HSL without touching XYZ. Most come in opposite pairs whose constants
 * must be changed together. No convert() alters its object; only the ITU Lab converters hold data,
 * the offsets set in their constructors.
 */
#include "core/colorspace/cip_cspointconverters.h"

#include <cmath>

namespace cip {

namespace {

// Shared Lab constants: 7.787037037037036 is one unit in the last place below
// 841/108, and the threshold is 216/24389.
constexpr double kLabSlope = 7.787037037037036;
constexpr double kLabOffset = 0.13793103448275862;  // 16/116
// This is the cube of kLabKnee, so lab_f and lab_g change branch at the same point and stay
// inverse to each other.
constexpr double kLabEpsilon = 0.008856451679035631;
constexpr double kLabKnee = 0.20689655172413793;  // 6/29
constexpr double kThird = 0.3333333333333333;
// X and Z of the white point, with Y = 1.
constexpr double kWhiteX = 0.9643;
constexpr double kWhiteZ = 0.8251;
// The spacing of doubles just above 1, used below as the tolerance for equal or zero.
constexpr double kDoubleEpsilon = 2.220446049250313e-16;

inline double lab_g(double f) { return f > kLabKnee ? f * f * f : (f - kLabOffset) / kLabSlope; }
// Zero and negative t take the linear branch, so pow() never gets a negative base.
inline double lab_f(double t) { return t > kLabEpsilon ? std::pow(t, kThird) : kLabSlope * t + kLabOffset; }

// The factors are 1/116, 1/500 and 1/200. L = 100 with a = b = 0 gives fy = 0.862069 + 0.137931 =
// 1, hence the white point itself; L = 0 gives f = 16/116 and therefore 0. Nothing is clamped.
void cielab_to_xyz(const double* src, double* dst) {
  const double fy = src[0] * 0.008620689655172414 + kLabOffset;
  const double fx = fy + src[1] * 0.002;
  const double fz = fy - src[2] * 0.005;
  dst[0] = kWhiteX * lab_g(fx);
  dst[1] = lab_g(fy);
  dst[2] = kWhiteZ * lab_g(fz);
}

void xyz_to_cielab(const double* src, double* dst) {
  // The factors here and for fz are 1 / kWhiteX and 1 / kWhiteZ; they must follow if the white
  // point changes.
  const double fx = lab_f(src[0] * 1.0370216737529814);
  const double fy = lab_f(src[1]);
  const double fz = lab_f(src[2] * 1.21197430614471);
  dst[0] = 116.0 * fy - 16.0;
  dst[1] = 500.0 * (fx - fy);
  dst[2] = 200.0 * (fy - fz);
}

}  // namespace

// The curve is ((v + 0.055) / 1.055) to the power 2.4, with v / 12.92 near black. The matrix rows
// sum to 0.9643, 1.0 and 0.8251, so RGB white lands on the white point used for Lab and stays
// neutral there.
void Srgb2xyz::convert(const double* src, double* dst) const {
  double c[3];
  for (int i = 0; i < 3; ++i) {
    double v = src[i];
    // The linear part ends at 0.0392768, not at the published 0.04045.
    if (v > 0.0392768)
      v = std::pow(v * 0.9478672985781991 + 0.05213270142180095, 2.4);
    else
      v = v * 0.07739938080495357;
    c[i] = v > 1.0 ? 1.0 : v;
  }
  const double x = 0.4361 * c[0] + 0.3851 * c[1] + 0.1431 * c[2];
  const double y = 0.2225 * c[0] + 0.7169 * c[1] + 0.0606 * c[2];
  const double z = 0.0139 * c[0] + 0.0971 * c[1] + 0.7141 * c[2];
  dst[0] = cip_clamp01(x);
  dst[1] = cip_clamp01(y);
  dst[2] = cip_clamp01(z);
}

void Xyz2srgb::convert(const double* src, double* dst) const {
  const double x = src[0], y = src[1], z = src[2];
  double c[3];
  c[0] = 3.133602571 * x - 1.616821401 * y - 0.490742404 * z;
  c[1] = -0.978650316 * x + 1.916061004 * y + 0.033512902 * z;
  c[2] = 0.072076558 * x - 0.229065545 * y + 1.405359497 * z;
  for (int i = 0; i < 3; ++i) {
    // Colours outside the RGB gamut come out of the matrix below 0 or above 1. Clamping first
    // keeps a negative base away from pow().
    double v = cip_clamp01(c[i]);
    // The branch point matches the one in Srgb2xyz: 0.00304 * 12.92 = 0.0392768.
    v = v > 0.00304 ? 1.055 * std::pow(v, 0.4166666666666667) - 0.055 : v * 12.92;
    dst[i] = v > 1.0 ? 1.0 : v;
  }
}

void Adobergb2xyz::convert(const double* src, double* dst) const {
  double c[3];
  // Values at or below 0 skip pow(), which has no real result for a negative base with exponent
  // 2.2. The result is not clamped.
  for (int i = 0; i < 3; ++i) c[i] = src[i] > 0.0 ? std::pow(src[i], 2.2) : src[i];
  dst[0] = 0.6097 * c[0] + 0.2053 * c[1] + 0.1492 * c[2];
  dst[1] = 0.3111 * c[0] + 0.6257 * c[1] + 0.0632 * c[2];
  dst[2] = 0.0195 * c[0] + 0.0609 * c[1] + 0.7446 * c[2];
}

void Xyz2adobergb::convert(const double* src, double* dst) const {
  const double x = src[0], y = src[1], z = src[2];
  double c[3];
  c[0] = 1.962711 * x - 0.610757 * y - 0.34144 * z;
  c[1] = -0.97876 * x + 1.916094 * y + 0.033486 * z;
  c[2] = 0.028651 * x - 0.14072 * y + 1.349206 * z;
  constexpr double kGamma = 0.45454545454545453;
  for (int i = 0; i < 3; ++i) {
    // Components at or below 0, and those that are not a number, become 0; the rest get the
    // exponent 1/2.2 and a cap at 1.
    if (c[i] > 0.0) {
      const double v = std::pow(c[i], kGamma);
      dst[i] = v > 1.0 ? 1.0 : v;
    } else {
      dst[i] = 0.0;
    }
  }
}

void Cielab2xyz::convert(const double* src, double* dst) const { cielab_to_xyz(src, dst); }

void Xyz2cielab::convert(const double* src, double* dst) const { xyz_to_cielab(src, dst); }

void Icclab2xyz::convert(const double* src, double* dst) const {
  // Normalised a and b are scaled back to 0..255 and centred on 128, so 128/255 means neutral.
  const double lab[3] = {src[0] * 100.0, src[1] * 255.0 - 128.0, src[2] * 255.0 - 128.0};
  cielab_to_xyz(lab, dst);
}

void Xyz2icclab::convert(const double* src, double* dst) const {
  double lab[3];
  xyz_to_cielab(src, lab);
  // Inverse of the scaling in Icclab2xyz, with 1/255 and 128/255. The result is not clamped: a =
  // 150 gives about 1.09.
  dst[0] = lab[0] * 0.01;
  dst[1] = lab[1] * 0.00392156862745098 + 0.5019607843137255;
  dst[2] = lab[2] * 0.00392156862745098 + 0.5019607843137255;
}

void Lstar2xyz::convert(const double* src, double* dst) const {
  // The factor is 100/116, so an input of 1 gives y = 1. Scaling the white point by y keeps every
  // result a neutral gray.
  const double y = lab_g(src[0] * 0.8620689655172413 + kLabOffset);
  dst[0] = kWhiteX * y;
  dst[1] = y;
  dst[2] = kWhiteZ * y;
}

// Only Y is used, so colour is dropped; Y = 1 gives (116 - 16) * 0.01 = 1.
void Xyz2lstar::convert(const double* src, double* dst) const { dst[0] = (116.0 * lab_f(src[1]) - 16.0) * 0.01; }

template <class T>
Cielab2itulabDEC<T>::Cielab2itulabDEC(CIP_Manager* manager) : CIP_CsPointConverterD(manager) {
  // The scale is 256/255 or 65536/65535. It puts the zero of a on sample value 128 and that of b
  // on 96 for 8 bits, or on 32768 and 24576 for 16 bits, once the result is multiplied by the
  // highest sample value.
  const double scale = sizeof(T) == 1 ? 1.003921568627451 : 1.0000152590218967;
  const double fraction[3] = {0.0, 0.5, 0.375};
  for (int i = 0; i < 3; ++i) offset_[i] = fraction[i] * scale;
}

template <class T>
void Cielab2itulabDEC<T>::convert(const double* src, double* dst) const {
  const double l = src[0], a = src[1], b = src[2];
  dst[0] = l * 0.01;
  // The factors here and for b are 1/170 and 1/200, the widths of the a and b ranges.
  dst[1] = a * 0.0058823529411764705 + offset_[1];
  dst[2] = b * 0.005 + offset_[2];
}

template <class T>
Itulab2cielabDEC<T>::Itulab2cielabDEC(CIP_Manager* manager) : CIP_CsPointConverterD(manager) {
  const double range[3] = {100.0, 170.0, 200.0};
  const double fraction[3] = {0.0, 0.5, 0.375};
  for (int i = 0; i < 3; ++i)
    offset_[i] = sizeof(T) == 1 ? range[i] * fraction[i] * 256.0 * -0.00392156862745098
                                : range[i] * fraction[i] * 65536.0 * -1.5259021896696422e-05;
}

template <class T>
void Itulab2cielabDEC<T>::convert(const double* src, double* dst) const {
  const double e1 = src[0], e2 = src[1], e3 = src[2];
  dst[0] = e1 * 100.0 + offset_[0];
  dst[1] = e2 * 170.0 + offset_[1];
  dst[2] = e3 * 200.0 + offset_[2];
}

template class Cielab2itulabDEC<uint8_t>;
template class Cielab2itulabDEC<uint16_t>;
template class Itulab2cielabDEC<uint8_t>;
template class Itulab2cielabDEC<uint16_t>;

void Gray2rgbDEC::convert(const double* src, double* dst) const {
  const double v = src[0];
  dst[0] = dst[1] = dst[2] = v;
}

void Rgb2grayDEC::convert(const double* src, double* dst) const {
  // The weights sum to 1, so a gray pixel keeps its value.
  dst[0] = cip_clamp01(0.298992944 * src[0] + 0.587015974 * src[1] + 0.113991082 * src[2]);
}

void Rgb2cmyDEC::convert(const double* src, double* dst) const {
  const double r = src[0], g = src[1], b = src[2];
  dst[0] = 1.0 - r;
  dst[1] = 1.0 - g;
  dst[2] = 1.0 - b;
}

void GrayInvertDEC::convert(const double* src, double* dst) const { dst[0] = 1.0 - src[0]; }

void Rgb2cmykDEC::convert(const double* src, double* dst) const {
  const double c = 1.0 - src[0], m = 1.0 - src[1], y = 1.0 - src[2];
  // The smallest ink moves wholly into black: RGB (0.2, 0.5, 0.6) gives CMY (0.8, 0.5, 0.4), k =
  // 0.4 and the inks (0.4, 0.1, 0, 0.4).
  const double k = std::fmin(std::fmin(m, c), y);
  // Full grey-component replacement by subtraction, no division by 1 - K.
  if (std::fabs(1.0 - k) > kDoubleEpsilon) {
    dst[0] = c - k;
    dst[1] = m - k;
    dst[2] = y - k;
  } else {
    dst[0] = dst[1] = dst[2] = 0.0;
  }
  dst[3] = k;
}

void Cmyk2rgbDEC::convert(const double* src, double* dst) const {
  const double c = src[0], m = src[1], y = src[2], k = src[3];
  // Black is added back to each ink and the sum limited to 1, so c = 0.8 with k = 0.4 gives 0
  // instead of -0.2.
  dst[0] = 1.0 - std::fmin(1.0, c + k);
  dst[1] = 1.0 - std::fmin(1.0, m + k);
  dst[2] = 1.0 - std::fmin(1.0, y + k);
}

void Rgb2ycbcrDEC::convert(const double* src, double* dst) const {
  const double r = src[0], g = src[1], b = src[2];
  const double y = 0.298992944 * r + 0.587015974 * g + 0.113991082 * b;
  // The weights of cb, and likewise of cr, cancel for r = g = b, so grays land on 0.5. Pure blue
  // reaches slightly more than 1 after the shift, which the clamp below removes.
  const double cb = 0.500005033 * b - (0.16873191 * r + 0.331273123 * g);
  const double cr = 0.500005033 * r - 0.418698983 * g - 0.08130605 * b;
  dst[0] = cip_clamp01(y);
  dst[1] = cip_clamp01(cb + 0.5);
  dst[2] = cip_clamp01(cr + 0.5);
}

void Ycbcr2srgbDEC::convert(const double* src, double* dst) const {
  const double y = src[0], cb = src[1] - 0.5, cr = src[2] - 0.5;
  dst[0] = cip_clamp01(y + 1.402 * cr);
  dst[1] = cip_clamp01(y - 0.3441 * cb - 0.7141 * cr);
  dst[2] = cip_clamp01(y + 1.772 * cb);
}

void Rgb2hslDEC::convert(const double* src, double* dst) const {
  const double r = src[0], g = src[1], b = src[2];
  const double mx = std::fmax(std::fmax(r, g), b);
  const double mn = std::fmin(std::fmin(r, g), b);
  const double l = (mx + mn) * 0.5;
  const double d = mx - mn;
  double h = 0.0, s = 0.0;
  // Grays keep hue and saturation 0; without this test the divisions by d and, for black, by mx +
  // mn would be by zero.
  if (std::fabs(d) > kDoubleEpsilon) {
    s = l > 0.5 ? d / (2.0 - mx - mn) : d / (mx + mn);
    double sector;
    if (std::fabs(mx - r) <= kDoubleEpsilon)
      sector = (g - b) / d;
    else if (std::fabs(mx - g) <= kDoubleEpsilon)
      sector = (b - r) / d + 2.0;
    else
      sector = (r - g) / d + 4.0;
    double degrees = sector * 60.0;
    // The sector is negative when red is largest and blue exceeds green: RGB (1, 0, 0.5) gives
    // -30, stored as 330 degrees.
    if (degrees < 0.0) degrees += 360.0;
    h = degrees * 0.002777777777777778;
  }
  dst[0] = cip_clamp01(h);
  dst[1] = cip_clamp01(s);
  dst[2] = cip_clamp01(l);
}

namespace {

// One channel's value at hue angle x: it climbs from m1 to m2 over the first 60 degrees, holds
// until 180, falls back by 240 and then stays at m1. A single wrap is enough because callers pass
// -120 to 480.
inline double hue_value(double m1, double m2, double x) {
  if (x < 0.0)
    x += 360.0;
  else if (x >= 360.0)
    x -= 360.0;
  if (x < 60.0) return m1 + (m2 - m1) * x * 0.016666666666666666;
  if (x < 180.0) return m2;
  if (x < 240.0) return m1 + (m2 - m1) * (240.0 - x) * 0.016666666666666666;
  return m1;
}

}  // namespace

void Hsl2rgbDEC::convert(const double* src, double* dst) const {
  const double hue = src[0], s = src[1], l = src[2];
  // Without saturation the hue has no effect, so the lightness goes straight to all three
  // channels.
  if (s == 0.0 || std::isnan(s)) {
    dst[0] = dst[1] = dst[2] = cip_clamp01(l);
    return;
  }
  // m2 and m1 are the largest and smallest channel. For s = 0.5 and l = 0.4 they are 0.6 and 0.2;
  // at 210 degrees red reads angle 330 and gets 0.2, green reads 210 and gets 0.4, blue reads 90
  // and gets 0.6.
  const double m2 = l < 0.5 ? l * (1.0 + s) : (1.0 - s) * l + s;
  const double m1 = 2.0 * l - m2;
  // The hue is taken in whole degrees.
  double h = hue * 360.0;
  // The negated test also sends a hue that is not a number to 0. A hue of 359.6 rounds to 360,
  // which hue_value() wraps to 0.
  if (!(h >= 0.0))
    h = 0.0;
  else if (h > 360.0)
    h = 360.0;
  else
    h = std::trunc(h + 0.5);
  dst[0] = cip_clamp01(hue_value(m1, m2, h + 120.0));
  dst[1] = cip_clamp01(hue_value(m1, m2, h));
  dst[2] = cip_clamp01(hue_value(m1, m2, h - 120.0));
}

}  // namespace cip
