// Per-pixel colour engines: HSL conversion and gray replication.
#include <gtest/gtest.h>

#include "colour_run.h"
#include "core/colorspace/cip_colorspaceconverterptop.h"
#include "core/colorspace/cip_colorspacegraytorgb.h"

using namespace cip;
using namespace colour_test;

namespace {

const CIP_ColorType* RGB = CIP_ColorType_s_rgb::instance();
const CIP_ColorType* HSL = CIP_ColorType_hsl::instance();
const CIP_ColorType* GRAY = CIP_ColorType_gray::instance();

// Fills in what these tests vary and leaves the other fields of Input at their defaults. data must
// hold the packed bytes for the given width, depth and sample count.
Input image(uint64_t width, uint16_t bits, uint16_t samples, const CIP_ColorType* color, std::vector<uint8_t> data) {
  Input in;
  in.width = width;
  in.bits = bits;
  in.samples = samples;
  in.color = color;
  in.data = std::move(data);
  return in;
}

// Hands the first and only input to the operation. fail_at goes through to run; the allocation
// test below passes 1 to 8, the others keep 0.
Result ptop(const Input& in, const CIP_ColorType* target, uint64_t fail_at = 0) {
  return run(
      {in},
      [target](CIP_Manager* m, std::vector<CIP_Engine*>& e) {
        return CIP_ColorSpaceConverterPtoP(m).engine(e[0], target);
      },
      fail_at);
}

// This operation takes no target colour type, so the tests check the resulting type themselves.
Result gray_to_rgb(const Input& in) {
  return run({in}, [](CIP_Manager* m, std::vector<CIP_Engine*>& e) { return CIP_ColorSpaceGrayToRGB(m).engine(e[0]); });
}

TEST(ColorSpacePerPixel, HslBothWays) {
  auto w = [](std::vector<uint16_t> v) { return bytes_of(v); };
  struct Case {
    const char* name;
    Input in;
    const CIP_ColorType* target;
    std::vector<uint8_t> expected;
  };
  // Hue is the angle over 360 degrees scaled to the sample range: blue is 240 degrees, and 240 /
  // 360 x 255 = 170. Going back, lightness 128 lies slightly above one half, so hue 85 (120
  // degrees) gives 1, 255, 1 and not 0, 255, 0. A gray pixel has hue and saturation 0.
  const Case cases[] = {
      // Lightness 0.5 x 255 = 127.5 is rounded half up.
      {"8-bit red to hsl", image(2, 8, 3, RGB, {255, 0, 0, 0, 0, 255}), HSL, {0, 255, 128, 170, 255, 128}},
      {"8-bit gray pixel to hsl", image(1, 8, 3, RGB, {51, 51, 51}), HSL, {0, 0, 51}},
      {"8-bit hsl to s_rgb", image(2, 8, 3, HSL, {0, 0, 200, 85, 255, 128}), RGB, {200, 200, 200, 1, 255, 1}},
      {"16-bit red to hsl", image(1, 16, 3, RGB, w({65535, 0, 0})), HSL, w({0, 65535, 32768})},
      {"16-bit hsl to s_rgb", image(1, 16, 3, HSL, w({0, 0, 1234})), RGB, w({1234, 1234, 1234})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result r = ptop(c.in, c.target);
    ASSERT_TRUE(r.built) << r.text;
    EXPECT_EQ(r.code, 0u) << r.text;
    EXPECT_EQ(r.color, c.target);
    EXPECT_EQ(r.samples, 3);
    EXPECT_EQ(r.bytes, c.expected);
    EXPECT_EQ(r.leaked, 0u);
  }
}

TEST(ColorSpacePerPixel, HslPassAndRefusals) {
  Result r = ptop(image(1, 8, 3, HSL, {1, 2, 3}), HSL);
  // Source and target type are equal, so the input engine itself is returned.
  EXPECT_TRUE(r.same);
  // No converter for this pair: null without any report.
  r = ptop(image(1, 8, 3, RGB, {1, 2, 3}), CIP_ColorType_cmyk::instance());
  EXPECT_FALSE(r.built);
  EXPECT_EQ(r.code, 0u);
  // A null target acts like a pair without a converter: no engine and a status of 0. Callers
  // therefore cannot rely on the status alone.
  r = ptop(image(1, 8, 3, RGB, {1, 2, 3}), nullptr);
  EXPECT_FALSE(r.built);
  EXPECT_EQ(r.code, 0u);
  EXPECT_EQ(r.leaked, 0u);
  struct Case {
    const char* name;
    Input in;
    uint32_t code;
    const char* text;
  };
  // Both depths are refused in engine(). The data still matches the image size: 2 x 3 x 4 bits are
  // 3 bytes, and 3 samples of 32 bits are 12 bytes.
  const Case cases[] = {
      {"4-bit samples", image(2, 4, 3, RGB, {1, 2, 3}), 0x81000000, "CIP_ColorSpaceConverterPtoP::engine()"},
      {"32-bit samples", image(1, 32, 3, RGB, std::vector<uint8_t>(12, 0)), 0x81000000,
       "CIP_ColorSpaceConverterPtoP::engine()"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    r = ptop(c.in, HSL);
    EXPECT_FALSE(r.built);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(r.leaked, 0u);
  }
  // The input list is empty, so the builder must not touch it and passes null itself. Unlike a
  // null target, a null source is reported.
  r = run({}, [](CIP_Manager* m, std::vector<CIP_Engine*>&) {
    return CIP_ColorSpaceConverterPtoP(m).engine(nullptr, HSL);
  });
  EXPECT_EQ(r.text, "CIP_ColorSpaceConverterPtoP::engine()");
  // Each pass makes a different allocation fail. A pass may still build when the failure comes too
  // late to matter, so the code is checked just for failed builds, but nothing may leak in either
  // case.
  for (uint64_t n = 1; n <= 8; ++n) {
    SCOPED_TRACE(n);
    r = ptop(image(3, 8, 3, RGB, std::vector<uint8_t>(9, 7)), HSL, n);
    if (!r.built) {
      EXPECT_TRUE(r.code == 0x80010000u || r.code == 0x80000000u) << r.text;
    }
    EXPECT_EQ(r.leaked, 0u);
  }
}

TEST(ColorSpacePerPixel, GrayToRgb) {
  auto w = [](std::vector<uint16_t> v) { return bytes_of(v); };
  Result r = gray_to_rgb(image(3, 8, 1, GRAY, {0, 7, 255}));
  ASSERT_TRUE(r.built) << r.text;
  EXPECT_EQ(r.color, RGB);
  // Each gray sample is copied to all three channels unchanged, with no curve applied.
  EXPECT_EQ(r.bytes, (std::vector<uint8_t>{0, 0, 0, 7, 7, 7, 255, 255, 255}));
  r = gray_to_rgb(image(2, 16, 1, GRAY, w({0x1234, 65535})));
  ASSERT_TRUE(r.built) << r.text;
  EXPECT_EQ(r.bytes, w({0x1234, 0x1234, 0x1234, 65535, 65535, 65535}));
  EXPECT_EQ(r.leaked, 0u);
  r = gray_to_rgb(image(1, 8, 3, RGB, {1, 2, 3}));
  // An input that is already s_rgb is passed through.
  EXPECT_TRUE(r.same);
  struct Case {
    const char* name;
    Input in;
  };
  // Single-channel input is not enough: these rows differ from the working ones by depth or by
  // colour type, and the engine refuses them in initiate() instead of replicating values that mean
  // something else.
  const Case cases[] = {
      {"1-bit gray reaches the 16-bit engine", image(8, 1, 1, GRAY, {0xF0})},
      {"gray_reverse", image(1, 8, 1, CIP_ColorType_gray_reverse::instance(), {1})},
      {"lstar", image(1, 16, 1, CIP_ColorType_lstar::instance(), {1, 0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    r = gray_to_rgb(c.in);
    EXPECT_FALSE(r.built);
    EXPECT_EQ(r.code, 0x81000000u);
    EXPECT_EQ(r.text, "CIP_ColorSpaceGrayToRGBEngine::initiate()");
    EXPECT_EQ(r.leaked, 0u);
  }
}

}  // namespace
