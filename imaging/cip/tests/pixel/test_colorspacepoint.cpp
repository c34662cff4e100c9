// Colour-space point converters.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/colorspace/cip_cspointconverterfactory.h"
#include "core/colorspace/cip_cspointconverters.h"
#include "core/colorspace/cip_cspointconvertersint.h"
#include "framework/base/cip_colortype.h"
#include "support/cip_test_memory.h"

using namespace cip;

namespace {

// Room for the largest point, four channels as in cmyk. Converters with fewer outputs leave the
// rest alone.
struct Point {
  double v[4];
};

template <class C>
Point apply(std::initializer_list<double> in) {
  // The converter lives on the stack with a null manager, which is enough for convert() because
  // these classes work on plain arrays.
  C converter(nullptr);
  // Channels missing from the list read as 0. The list may hold at most four values, since
  // std::copy does not check the size of src.
  double src[4] = {0, 0, 0, 0};
  std::copy(in.begin(), in.end(), src);
  // -9 lies outside the results expected here, so an output channel that a converter forgets to
  // write cannot pass for a genuine 0.
  Point out{{-9, -9, -9, -9}};
  converter.convert(src, out.v);
  return out;
}

// Compares as many channels as are listed and ignores the rest. A tolerance of 0 demands the exact
// value.
void expect_near(const Point& p, std::initializer_list<double> expected, double tolerance) {
  int i = 0;
  for (double e : expected) {
    EXPECT_NEAR(p.v[i], e, tolerance) << "channel " << i;
    ++i;
  }
}

TEST(PointConverter, HubAnchors) {
  // White from s_rgb, icc_lab and L* must land on the same XYZ point, or colours would shift on
  // the way through XYZ. Adobe RGB's white differs in the fourth decimal: 0.9642 and 0.825.
  expect_near(apply<Srgb2xyz>({1, 1, 1}), {0.9643, 1.0, 0.8251}, 1e-12);
  expect_near(apply<Srgb2xyz>({0, 0, 0}), {0, 0, 0}, 0);
  expect_near(apply<Adobergb2xyz>({1, 1, 1}), {0.9642, 1.0, 0.825}, 1e-12);
  // The a and b channels are stored with an offset, so neutral is 128/255 and not 0.
  expect_near(apply<Icclab2xyz>({1, 128.0 / 255, 128.0 / 255}), {0.9643, 1.0, 0.8251}, 1e-12);
  expect_near(apply<Lstar2xyz>({1}), {0.9643, 1.0, 0.8251}, 1e-12);
  expect_near(apply<Xyz2srgb>({0, 0, 0}), {0, 0, 0}, 0);
  // Out of gamut: channels are clamped before the curve.
  Point p = apply<Xyz2srgb>({1, 0, 0});
  // X alone drives red above 1 and green below 0; they must come out as 1 and 0, while blue stays
  // inside the range.
  EXPECT_NEAR(p.v[0], 1.0, 1e-15);
  EXPECT_EQ(p.v[1], 0.0);
  EXPECT_GT(p.v[2], 0.0);
  expect_near(apply<Xyz2adobergb>({0, 0, 0}), {0, 0, 0}, 0);
}

TEST(PointConverter, SrgbCurveKnee) {
  // At the knee the linear part applies; just above it the power curve.
  const double knee = 0.0392768;
  // With green as the single non-zero channel, Y is 0.7169 times the linearised value, which
  // isolates the curve. The comparison is exact, so the branch taken can be told apart.
  EXPECT_EQ(apply<Srgb2xyz>({0, knee, 0}).v[1], 0.7169 * (knee * 0.07739938080495357));
  // nextafter gives the very next double, so together the two checks pin the knee to one value and
  // settle which side includes it.
  const double above = std::nextafter(knee, 1.0);
  EXPECT_EQ(apply<Srgb2xyz>({0, above, 0}).v[1],
            0.7169 * std::pow(above * 0.9478672985781991 + 0.05213270142180095, 2.4));
  // Y just at the L* threshold takes the linear branch (the test is strictly greater).
  const double eps = 0.008856451679035631;
  // The result is L* divided by 100. At the threshold the bracket is about 0.2069, so 116 x 0.2069
  // - 16 = 8, stored as 0.08.
  EXPECT_EQ(apply<Xyz2lstar>({0, eps, 0}).v[0],
            (116.0 * (7.787037037037036 * eps + 0.13793103448275862) - 16.0) * 0.01);
}

TEST(PointConverter, Decimal) {
  // Hue is undefined for gray and must come out as 0, as must saturation.
  expect_near(apply<Rgb2hslDEC>({0.5, 0.5, 0.5}), {0, 0, 0.5}, 0);
  expect_near(apply<Rgb2hslDEC>({0, 0, 1}), {240.0 / 360, 1, 0.5}, 1e-15);
  expect_near(apply<Rgb2hslDEC>({1, 1, 0}), {60.0 / 360, 1, 0.5}, 1e-15);  // red wins the tie
  expect_near(apply<Hsl2rgbDEC>({0.3, 0, 0.25}), {0.25, 0.25, 0.25}, 0);
  // 359.964 degrees is taken as 360, which behaves like 0.
  Point a = apply<Hsl2rgbDEC>({0.9999, 1, 0.5}), b = apply<Hsl2rgbDEC>({0, 1, 0.5});
  expect_near(a, {b.v[0], b.v[1], b.v[2]}, 0);
  expect_near(b, {1, 0, 0}, 0);
  expect_near(apply<Rgb2cmykDEC>({0, 0, 0}), {0, 0, 0, 1}, 0);
  // Black is 1 minus the largest channel, 0.1, and is subtracted from the other inks without
  // rescaling: 1 - 0.8 - 0.1 = 0.1 for magenta.
  expect_near(apply<Rgb2cmykDEC>({0.9, 0.8, 0.7}), {0, 0.1, 0.2, 0.1}, 1e-15);
  // Ink and black add up and are clamped: 0.8 + 0.5 exceeds 1, so red is 0 and not -0.3.
  expect_near(apply<Cmyk2rgbDEC>({0.8, 0, 0, 0.5}), {0, 0.5, 0.5}, 0);
  expect_near(apply<Rgb2ycbcrDEC>({1, 1, 1}), {1, 0.5, 0.5}, 1e-8);
  // Chroma is centred on 0.5, so this point is neutral and all three channels equal the luma.
  expect_near(apply<Ycbcr2srgbDEC>({0.5, 0.5, 0.5}), {0.5, 0.5, 0.5}, 0);
  expect_near(apply<Rgb2grayDEC>({1, 1, 1}), {1}, 0);
  expect_near(apply<Rgb2cmyDEC>({0.25, 0.5, 1}), {0.75, 0.5, 0}, 0);
}

TEST(PointConverter, ItuLabOffsets) {
  Cielab2itulabDEC<uint8_t> to8(nullptr);
  Cielab2itulabDEC<uint16_t> to16(nullptr);
  // The offsets depend on the sample type although the points are doubles: 128/255 and 96/255 for
  // 8 bits, 32768/65535 and 24576/65535 for 16 bits.
  EXPECT_EQ(to8.offsets()[1], 0.5019607843137255);
  EXPECT_EQ(to8.offsets()[2], 0.3764705882352941);
  EXPECT_EQ(to16.offsets()[1], 0.5000076295109483);
  EXPECT_EQ(to16.offsets()[2], 0.37500572213321126);
  Itulab2cielabDEC<uint8_t> from8(nullptr);
  Itulab2cielabDEC<uint16_t> from16(nullptr);
  EXPECT_EQ(from8.offsets()[0], 0.0);
  // The reverse direction scales a by 170 and b by 200, so the offsets are -170 x 128/255 and -200
  // x 96/255.
  EXPECT_DOUBLE_EQ(from8.offsets()[1], -85.33333333333333);
  EXPECT_DOUBLE_EQ(from8.offsets()[2], -75.29411764705883);
  EXPECT_DOUBLE_EQ(from16.offsets()[1], -85.00129701686122);
  EXPECT_DOUBLE_EQ(from16.offsets()[2], -75.00114442664226);
  expect_near(apply<Itulab2cielabDEC<uint8_t>>({0, 0, 0}), {0, -85.33333333333333, -75.29411764705883}, 1e-12);
  // The top of the range is 100 for L, 170 - 85.33 = 84.67 for a and 200 - 75.29 = 124.71 for b.
  expect_near(apply<Itulab2cielabDEC<uint8_t>>({1, 1, 1}), {100, 84.66666666666667, 124.70588235294117}, 1e-12);
}

TEST(PointConverter, Integer) {
  // The output starts at zero, so three-channel and one-channel results show 0 in the unused
  // places. in must supply as many channels as the converter reads.
  auto run8 = [](const CIP_CsPointConverter<uint8_t>& c, std::vector<uint8_t> in) {
    uint8_t out[4] = {};
    c.convert(in.data(), out);
    return std::vector<uint8_t>(out, out + 4);
  };
  EXPECT_EQ(run8(Rgb2cmykINT<uint8_t>(nullptr), {0, 0, 0}), (std::vector<uint8_t>{0, 0, 0, 255}));
  EXPECT_EQ(run8(Rgb2cmykINT<uint8_t>(nullptr), {255, 55, 105}), (std::vector<uint8_t>{0, 200, 150, 0}));
  // 200 + 100 exceeds 255 and is clamped, which gives 0. The others are 255 - 100 = 155 and 255 -
  // 255 = 0.
  EXPECT_EQ(run8(Cmyk2rgbINT<uint8_t>(nullptr), {200, 0, 155, 100}), (std::vector<uint8_t>{0, 155, 0, 0}));
  EXPECT_EQ(run8(Rgb2cmyINT<uint8_t>(nullptr), {0, 1, 255}), (std::vector<uint8_t>{255, 254, 0, 0}));
  EXPECT_EQ(run8(Gray2grayrevINT<uint8_t>(nullptr), {3}), (std::vector<uint8_t>{252, 0, 0, 0}));
  // Lightness 127.5 is rounded half up.
  EXPECT_EQ(run8(Rgb2hslINT<uint8_t, double>(nullptr), {255, 0, 0}), (std::vector<uint8_t>{0, 255, 128, 0}));
  EXPECT_EQ(run8(Hsl2rgbINT<uint8_t, double>(nullptr), {0, 255, 128}), (std::vector<uint8_t>{255, 1, 1, 0}));
  uint16_t out16[4] = {};
  const uint16_t in16[4] = {65535, 0, 0, 0};
  Rgb2hslINT<uint16_t, double>(nullptr).convert(in16, out16);
  EXPECT_EQ(out16[2], 32768);
  const uint16_t cmyk16[4] = {60000, 0, 0, 10000};
  Cmyk2rgbINT<uint16_t>(nullptr).convert(cmyk16, out16);
  // 60000 + 10000 does not fit in 16 bits. The sum has to be formed in a wider type and clamped;
  // wrapped to 4464 it would give a bright red.
  EXPECT_EQ(out16[0], 0);
  EXPECT_EQ(out16[1], 55535);
}

// Every colour type goes to XYZ and back to where it started.
TEST(PointConverter, FactoryRoundTrips) {
  // The cmyk point has one ink at 0 on purpose. Going back, black is taken as large as possible,
  // so a point with all three inks above 0 would return with different numbers for the same
  // colour.
  struct Case {
    const CIP_ColorType* type;
    std::vector<double> point;
  };
  const Case cases[] = {
      {CIP_ColorType_gray::instance(), {0.5}},
      {CIP_ColorType_gray_reverse::instance(), {0.3}},
      {CIP_ColorType_lstar::instance(), {0.6}},
      {CIP_ColorType_s_rgb::instance(), {0.2, 0.4, 0.6}},
      {CIP_ColorType_adobe_rgb::instance(), {0.2, 0.4, 0.6}},
      {CIP_ColorType_ycbcr::instance(), {0.5, 0.45, 0.55}},
      {CIP_ColorType_hsl::instance(), {0.5, 0.5, 0.5}},
      {CIP_ColorType_icc_lab::instance(), {0.5, 0.55, 0.45}},
      {CIP_ColorType_itu_lab::instance(), {0.5, 0.55, 0.45}},
      {CIP_ColorType_cmy::instance(), {0.2, 0.4, 0.6}},
      {CIP_ColorType_cmyk::instance(), {0, 0.1, 0.2, 0.1}},
  };
  // Declared outside the block, because it is checked after the manager has been destroyed at the
  // block's end.
  uint64_t leaked = 0;
  {
    cip_test::TestManager m(&leaked);
    for (int bits : {8, 16}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.type->name() << " " << bits);
        // The factory is a temporary, so the converter has to outlive it. Both sample types yield
        // converters on doubles; the type matters for encodings such as itu_lab.
        CIP_CsPointConverter<double>* to = bits == 8 ? CIP_CsPointConverterFactory<uint8_t>(&m).create_to_xyz(c.type)
                                                     : CIP_CsPointConverterFactory<uint16_t>(&m).create_to_xyz(c.type);
        CIP_CsPointConverter<double>* from = bits == 8
                                                 ? CIP_CsPointConverterFactory<uint8_t>(&m).create_from_xyz(c.type)
                                                 : CIP_CsPointConverterFactory<uint16_t>(&m).create_from_xyz(c.type);
        ASSERT_NE(to, nullptr);
        ASSERT_NE(from, nullptr);
        double xyz[4] = {}, back[4] = {};
        to->convert(c.point.data(), xyz);
        from->convert(xyz, back);
        // The tolerance of 0.002 allows for rounded matrices and curves, whose two directions are
        // not exact inverses.
        for (size_t i = 0; i < c.point.size(); ++i) EXPECT_NEAR(back[i], c.point[i], 2e-3) << i;
        // The caller owns both converters and must destroy them, or the leak count below is not 0.
        to->destroy();
        from->destroy();
      }
    }
    CIP_CsPointConverterFactory<uint8_t> f(&m);
    // xyz is the hub itself and gets no converter in either direction, so callers must expect null
    // for it as well as for none and a null type.
    EXPECT_EQ(f.create_to_xyz(CIP_ColorType_xyz::instance()), nullptr);
    EXPECT_EQ(f.create_from_xyz(CIP_ColorType_xyz::instance()), nullptr);
    EXPECT_EQ(f.create_to_xyz(CIP_ColorType_none::instance()), nullptr);
    EXPECT_EQ(f.create_from_xyz(nullptr), nullptr);
    // The next allocation fails, and the factory must then return null.
    m.memory_manager().fail_allocation(1);
    EXPECT_EQ(f.create_to_xyz(CIP_ColorType_s_rgb::instance()), nullptr);
  }
  EXPECT_EQ(leaked, 0u);
}

}  // namespace
