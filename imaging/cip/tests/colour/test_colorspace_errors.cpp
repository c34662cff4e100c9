// What the colour-space conversion refuses, and how it fails.
#include <gtest/gtest.h>

#include <set>

#include "colorspace_chain.h"
#include "core/colorspace/cip_colorspaceconverter.h"

using namespace cip;
using namespace colour_test;

namespace {

const CIP_ColorType* GRAY = CIP_ColorType_gray::instance();
const CIP_ColorType* GRAYREV = CIP_ColorType_gray_reverse::instance();
const CIP_ColorType* RGB = CIP_ColorType_s_rgb::instance();
const CIP_ColorType* ICCLAB = CIP_ColorType_icc_lab::instance();
const CIP_ColorType* CMYK = CIP_ColorType_cmyk::instance();

constexpr uint32_t kArgument = 0x80800000u;
constexpr uint32_t kUnsupported = 0x81000000u;
constexpr const char* kWhere = "CIP_ColorSpace::engine()";

TEST(ColorSpaceErrors, NullInputOrTarget) {
  cip_test::TestManager manager;
  EXPECT_EQ(CIP_ColorSpace(&manager).engine(nullptr, RGB), nullptr);
  EXPECT_STATUS(manager, kArgument, kWhere);

  Result r = run({image(2, 8, GRAY, {1, 2})},
                 [](CIP_Manager* m, std::vector<CIP_Engine*>& e) { return CIP_ColorSpace(m).engine(e[0], nullptr); });
  EXPECT_FALSE(r.built);
  EXPECT_EQ(r.code, kArgument);
  EXPECT_EQ(r.text, kWhere);
  EXPECT_EQ(r.leaked, 0u);
}

TEST(ColorSpaceErrors, RefusedInputs) {
  struct Case {
    const char* what;
    Input in;
    const CIP_ColorType* target;
  };
  Input two = image(2, 8, GRAY, {1, 2, 3, 4});
  two.samples = 2;
  two.color = CIP_ColorType_none::instance();
  Input palette = image(2, 8, RGB, {0, 1});
  palette.samples = 1;
  palette.palette_bits = 8;
  palette.palette_channels = 3;
  palette.palette_entries = 2;
  palette.palette = {0, 0, 0, 255, 255, 255};
  Input coded = image(8, 1, GRAY, {0x0F});
  coded.encode = CIP_EncodeType_tz_rle::instance();
  Input signed8 = image(2, 8, GRAY, {1, 2});
  signed8.type = CIP_DataType_s_integer::instance();
  const Case cases[] = {
      {"source type not convertible", two, GRAY},
      {"target none", image(2, 8, GRAY, {1, 2}), CIP_ColorType_none::instance()},
      {"target unknown", image(2, 8, GRAY, {1, 2}), CIP_ColorType_unknown::instance()},
      {"1 bit to three channels", image(8, 1, GRAY, {0x0F}), RGB},
      {"1 bit to four channels", image(8, 1, GRAY, {0x0F}), CMYK},
      {"palette image", palette, GRAY},
      {"coded image", coded, GRAYREV},
      {"4 bits", image(2, 4, GRAY, {0x12}), GRAYREV},
      {"signed samples", signed8, GRAYREV},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Conversion out = convert(c.in, c.target);
    EXPECT_FALSE(out.result.built);
    EXPECT_EQ(out.result.code, kUnsupported);
    EXPECT_EQ(out.result.text, kWhere);
    EXPECT_EQ(out.result.leaked, 0u);
  }
}

TEST(ColorSpaceErrors, SpecialStepTakesOnlyGrayToRgb) {
  Result r = run({image(2, 8, GRAY, {1, 2})}, [](CIP_Manager* m, std::vector<CIP_Engine*>& e) {
    return CIP_ColorSpaceConverter(m).engine_special(e[0], CMYK);
  });
  EXPECT_FALSE(r.built);
  EXPECT_EQ(r.code, kUnsupported);
  EXPECT_EQ(r.text, "CIP_ColorSpaceConverter::engine_special()");
}

// Every allocation of a grid conversion fails once: null (or a failed run)
// with the manager's report, nothing left allocated. The planner's own grid
// is among them and gets no report of its own.
TEST(ColorSpaceErrors, EveryAllocationMayFail) {
  const Input in = image(4, 8, RGB, {0, 0, 0, 255, 255, 255, 10, 20, 30, 200, 100, 50});
  std::set<std::string> texts;
  for (uint64_t n = 1; n < 200; ++n) {
    Conversion c = convert(in, ICCLAB, n);
    SCOPED_TRACE(n);
    EXPECT_EQ(c.result.leaked, 0u);
    if (c.result.code == 0) {
      EXPECT_EQ(c.result.bytes.size(), 12u);
      break;
    }
    EXPECT_NE(c.result.code & 0x80000000u, 0u);
    if (!c.result.built) {
      EXPECT_EQ(c.result.code, 0x80010000u) << c.result.text;
      texts.insert(c.result.text);
    }
  }
  EXPECT_EQ(texts.count("CIP_ManagerImpl::allocate() - 107811 [bytes] required."), 1u);
}

}  // namespace
