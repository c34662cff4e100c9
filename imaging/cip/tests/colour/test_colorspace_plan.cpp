// Which chain of engines the colour-space planner builds for each of its rules.
#include <gtest/gtest.h>

#include <algorithm>

#include "colorspace_chain.h"
#include "core/colorspace/cip_csutilitymaker.h"

using namespace cip;
using namespace colour_test;

namespace {

// Checks the colour-space planner at three depths: the mode and intermediate type it picks, the
// engines a conversion then really runs, and the exact samples and tables that come out. The first
// test walks a table of rules and sets each plan beside the chain reported by convert(). The
// second converts small images whose results can be worked out by hand. The third opens the
// planned matrices, look-up tables and grid sizes without running an engine. A maker is read after
// its make() has been called, since that call fills in the utility.
const CIP_ColorType* GRAY = CIP_ColorType_gray::instance();
const CIP_ColorType* GRAYREV = CIP_ColorType_gray_reverse::instance();
const CIP_ColorType* LSTAR = CIP_ColorType_lstar::instance();
const CIP_ColorType* RGB = CIP_ColorType_s_rgb::instance();
const CIP_ColorType* ADOBE = CIP_ColorType_adobe_rgb::instance();
const CIP_ColorType* YCC = CIP_ColorType_ycbcr::instance();
const CIP_ColorType* HSL = CIP_ColorType_hsl::instance();
const CIP_ColorType* ICCLAB = CIP_ColorType_icc_lab::instance();
const CIP_ColorType* ITULAB = CIP_ColorType_itu_lab::instance();
const CIP_ColorType* XYZ = CIP_ColorType_xyz::instance();
const CIP_ColorType* CMY = CIP_ColorType_cmy::instance();
const CIP_ColorType* CMYK = CIP_ColorType_cmyk::instance();

// One planner rule and its outcome. The mode is a plain number: in this table 0 is a look-up
// table, 1 a matrix, 2 a grid, 3 matrix then table, 4 table then matrix, 5 relabel then invert, 6
// a per-pixel conversion, 7 a relabel alone, 8 pixel then grid, 9 a step to s_rgb then pixel, and
// 10 replication.
struct Rule {
  const char* rule;
  const CIP_ColorType* source;
  const CIP_ColorType* target;
  uint16_t bits;
  uint32_t mode;
  // Set where the plan passes through a third type, as gray does between s_rgb and gray_reverse;
  // null where the rule names none.
  const CIP_ColorType* intermediate;
  const char* chain;
};

// Plans the conversion without running it. The mode is returned and the intermediate type comes
// back through the pointer, both taken out before the local maker and manager go away. A failing
// make() is recorded, but the function still goes on to read the utility.
uint32_t planned_mode(const Rule& r, const CIP_ColorType** intermediate) {
  cip_test::TestManager manager;
  auto plan = [&](auto& maker) {
    EXPECT_TRUE(maker.make());
    *intermediate = maker.utility().intermediate;
    return maker.utility().mode;
  };
  // The maker is a template on the sample type, so the depth picks the instance: 16 bits takes
  // uint16_t, while 8 bits and the packed 1-bit samples both take uint8_t. The generic lambda
  // above serves either.
  if (r.bits == 16) {
    CIP_CsUtilityMaker<uint16_t> maker(&manager, r.source, r.target, r.bits);
    return plan(maker);
  }
  CIP_CsUtilityMaker<uint8_t> maker(&manager, r.source, r.target, r.bits);
  return plan(maker);
}

// Mode and chain are checked separately because neither fixes the other. Equal types plan mode 2,
// yet the conversion adds no engine and its chain is just "input". Mode 9 gives "grid>pixel" from
// cmyk but "replicate>pixel" from gray.
TEST(ColorSpacePlan, EveryRuleBuildsItsChain) {
  const Rule rules[] = {
      {"same type", RGB, RGB, 8, 2, nullptr, "input"},
      {"s_rgb to gray", RGB, GRAY, 8, 1, nullptr, "matrix"},
      {"s_rgb to gray_reverse", RGB, GRAYREV, 8, 3, GRAY, "matrix>lut"},
      {"s_rgb to ycbcr", RGB, YCC, 16, 1, nullptr, "matrix"},
      {"s_rgb to cmy", RGB, CMY, 8, 0, nullptr, "lut"},
      {"s_rgb to cmyk", RGB, CMYK, 8, 2, nullptr, "grid"},
      {"s_rgb to hsl", RGB, HSL, 8, 6, nullptr, "pixel"},
      {"s_rgb to another type", RGB, ICCLAB, 8, 2, nullptr, "grid"},
      {"any other source to hsl", CMYK, HSL, 8, 9, RGB, "grid>pixel"},
      {"gray to hsl", GRAY, HSL, 16, 9, RGB, "replicate>pixel"},
      {"gray to s_rgb", GRAY, RGB, 8, 10, nullptr, "replicate"},
      {"gray to ycbcr", GRAY, YCC, 16, 1, nullptr, "matrix"},
      {"gray to gray_reverse, 1 bit", GRAY, GRAYREV, 1, 5, nullptr, "relabel>not"},
      {"gray to gray_reverse, 8 bits", GRAY, GRAYREV, 8, 0, nullptr, "lut"},
      {"gray to lstar, 1 bit", GRAY, LSTAR, 1, 7, nullptr, "relabel"},
      {"gray to lstar, 8 bits", GRAY, LSTAR, 8, 0, nullptr, "lut"},
      {"gray to adobe_rgb", GRAY, ADOBE, 8, 2, nullptr, "grid"},
      {"lstar to gray_reverse, 1 bit", LSTAR, GRAYREV, 1, 5, nullptr, "relabel>not"},
      {"lstar to gray, 1 bit", LSTAR, GRAY, 1, 7, nullptr, "relabel"},
      {"lstar to gray, 16 bits", LSTAR, GRAY, 16, 0, nullptr, "lut"},
      {"gray_reverse to s_rgb", GRAYREV, RGB, 8, 4, GRAY, "lut>matrix"},
      {"gray_reverse to ycbcr", GRAYREV, YCC, 16, 4, GRAY, "lut>matrix"},
      {"gray_reverse to gray, 1 bit", GRAYREV, GRAY, 1, 5, nullptr, "relabel>not"},
      {"gray_reverse to lstar, 1 bit", GRAYREV, LSTAR, 1, 5, nullptr, "relabel>not"},
      {"gray_reverse to gray, 8 bits", GRAYREV, GRAY, 8, 0, nullptr, "lut"},
      {"gray_reverse to lstar, 8 bits", GRAYREV, LSTAR, 8, 0, nullptr, "lut"},
      {"ycbcr to s_rgb", YCC, RGB, 8, 1, nullptr, "matrix"},
      {"ycbcr to gray", YCC, GRAY, 8, 1, nullptr, "matrix"},
      {"ycbcr to gray_reverse", YCC, GRAYREV, 16, 3, GRAY, "matrix>lut"},
      {"ycbcr to another type", YCC, CMYK, 8, 2, nullptr, "grid"},
      {"cmy to s_rgb", CMY, RGB, 16, 0, nullptr, "lut"},
      {"cmyk to s_rgb", CMYK, RGB, 8, 2, nullptr, "grid"},
      {"hsl to s_rgb", HSL, RGB, 16, 6, nullptr, "pixel"},
      {"hsl to another type", HSL, CMYK, 8, 8, RGB, "pixel>grid"},
      {"xyz to s_rgb", XYZ, RGB, 8, 2, nullptr, "grid"},
      {"icc_lab to itu_lab", ICCLAB, ITULAB, 16, 2, nullptr, "grid"},
      {"cmyk to gray", CMYK, GRAY, 8, 2, nullptr, "grid"},
      {"s_rgb to xyz", RGB, XYZ, 8, 2, nullptr, "grid"},
  };
  for (const Rule& r : rules) {
    SCOPED_TRACE(r.rule);
    const CIP_ColorType* intermediate = nullptr;
    EXPECT_EQ(planned_mode(r, &intermediate), r.mode);
    EXPECT_EQ(intermediate, r.intermediate);

    const uint64_t width = 3;
    Input in = image(width, r.bits, r.source, {});
    // Three pixels make rows that do not fill a byte at 1 bit: (3 × 1 × 1 + 7) / 8 = 1 byte. For
    // 16-bit s_rgb it is (3 × 16 × 3 + 7) / 8 = 18 bytes. The fill value is arbitrary, as this
    // test looks at sizes and types and not at the converted samples.
    in.data.assign((width * r.bits * r.source->channels() + 7) / 8, 0x5A);
    Conversion c = convert(in, r.target);
    EXPECT_EQ(c.chain, r.chain);
    EXPECT_EQ(c.result.code, 0u) << c.result.text;
    EXPECT_EQ(c.result.color, r.target);
    EXPECT_EQ(c.result.samples, r.target->channels());
    EXPECT_EQ(c.result.bits, r.bits);
    // The size follows the target's channel count: 8-bit cmyk gives (3 × 8 × 4 + 7) / 8 = 12 bytes
    // from 9 bytes of s_rgb.
    EXPECT_EQ(c.result.bytes.size(), (width * r.bits * r.target->channels() + 7) / 8);
    EXPECT_EQ(c.result.leaked, 0u);
  }
}

// The plans' constant parts: matrices, their offsets and inversion tables.
TEST(ColorSpacePlan, ShortcutsGiveExactSamples) {
  // 8-bit s_rgb to cmy and 16-bit cmy to s_rgb invert every sample.
  Conversion c = convert(image(2, 8, RGB, {0, 1, 2, 200, 254, 255}), CMY);
  EXPECT_EQ(c.result.bytes, (std::vector<uint8_t>{255, 254, 253, 55, 1, 0}));
  c = convert(image16(1, CMY, {0, 1, 65535}), RGB);
  EXPECT_EQ(values_of<uint16_t>(c.result.bytes), (std::vector<uint16_t>{65535, 65534, 0}));
  // 16-bit gray to ycbcr: Y is the gray, Cb and Cr sit at half the range.
  c = convert(image16(2, GRAY, {0, 40000}), YCC);
  EXPECT_EQ(values_of<uint16_t>(c.result.bytes), (std::vector<uint16_t>{0, 32768, 32768, 40000, 32768, 32768}));
  // 8-bit ycbcr to s_rgb: 128 is taken from Cb and Cr before the matrix.
  c = convert(image(2, 8, YCC, {100, 128, 128, 100, 150, 90}), RGB);
  // For the second pixel cb = 22 and cr = −38, so red is 100 − 53.276 + 0.5 = 47.2, green 100 −
  // 7.570 + 27.136 + 0.5 = 120.1 and blue 100 + 38.984 + 0.5 = 139.5. The cast cuts these to 47,
  // 120 and 139; adding a half first makes that rounding to nearest, as all three are positive.
  const double cb = 150 - 128.0, cr = 90 - 128.0;
  const std::vector<uint8_t> expected = {100,
                                         100,
                                         100,
                                         static_cast<uint8_t>(100 + 1.402 * cr + 0.5),
                                         static_cast<uint8_t>(100 - 0.3441 * cb - 0.7141 * cr + 0.5),
                                         static_cast<uint8_t>(100 + 1.772 * cb + 0.5)};
  EXPECT_EQ(c.result.bytes, expected);
  // 8-bit s_rgb to gray_reverse: luminance, then inverted.
  c = convert(image(3, 8, RGB, {255, 0, 0, 0, 255, 0, 255, 255, 255}), GRAYREV);
  // Pure red has the luminance 0.299 × 255 = 76.2, kept as 76, and pure green 0.587 × 255 = 149.7,
  // kept as 150. White becomes 255 and inverts to 0.
  EXPECT_EQ(c.result.bytes, (std::vector<uint8_t>{255 - 76, 255 - 150, 0}));
  // 8-bit gray_reverse to s_rgb: inverted, then replicated.
  c = convert(image(2, 8, GRAYREV, {0, 200}), RGB);
  EXPECT_EQ(c.result.bytes, (std::vector<uint8_t>{255, 255, 255, 55, 55, 55}));
  // 1-bit gray to gray_reverse inverts every bit; to lstar the bits pass unchanged.
  Input bits = image(13, 1, GRAY, {0xA5, 0x38});
  c = convert(bits, GRAYREV);
  EXPECT_EQ(c.result.bytes[0], 0x5A);
  // Thirteen pixels use five bits of the second byte, so the mask leaves out the three padding
  // bits, whose value is not fixed here. 0x38 inverts to 0xC7, and 0xC7 & 0xF8 is 0xC0.
  EXPECT_EQ(c.result.bytes[1] & 0xF8, 0xC0);
  c = convert(bits, LSTAR);
  // Relabelling leaves the data alone, so here the whole bytes are compared, padding included.
  EXPECT_EQ(c.result.bytes, bits.data);
  c = convert(image(8, 1, LSTAR, {0x0F}), GRAYREV);
  EXPECT_EQ(c.result.bytes, (std::vector<uint8_t>{0xF0}));
  // 8-bit s_rgb to cmyk: full grey-component replacement.
  c = convert(image(3, 8, RGB, {0, 0, 0, 255, 255, 255, 255, 0, 0}), CMYK);
  // Black is the smallest of the inverted samples and is taken off the other three. Black input
  // inverts to 255, 255, 255, which leaves 0, 0, 0 and K = 255. Red inverts to 0, 255, 255, whose
  // smallest is 0, so no K is used.
  EXPECT_EQ(c.result.bytes, (std::vector<uint8_t>{0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 255, 0}));
}

TEST(ColorSpacePlan, PlannedMatricesAndTables) {
  cip_test::TestManager manager;
  {
    CIP_CsUtilityMaker<uint8_t> maker(&manager, RGB, YCC, 8);
    ASSERT_TRUE(maker.make());
    const CIP_Matrix<double>& m = maker.utility().matrix();
    ASSERT_EQ(m.rows(), 3u);
    ASSERT_EQ(m.columns(), 3u);
    // Rows are outputs and columns inputs, so this is the share of red in Cb and the next line the
    // share of blue in Cr. The comparison is exact: the planner has to hold the very same
    // constants.
    EXPECT_EQ(m.at(1, 0), -0.16873191);
    EXPECT_EQ(m.at(2, 2), -0.08130605);
  }
  {
    CIP_CsUtilityMaker<uint16_t> maker(&manager, GRAYREV, RGB, 16);
    ASSERT_TRUE(maker.make());
    const CIP_CsUtility& u = maker.utility();
    EXPECT_EQ(u.lut_entries, 65536u);
    // 65536 entries of 2 bytes for the one input channel. The table does the inversion, and the 3
    // × 1 matrix checked below spreads its result over red, green and blue.
    EXPECT_EQ(u.lut_bytes, 131072u);
    const auto* table = reinterpret_cast<const uint16_t*>(u.lut);
    EXPECT_EQ(table[0], 65535);
    EXPECT_EQ(table[65535], 0);
    EXPECT_EQ(u.matrix().rows(), 3u);
    EXPECT_EQ(u.matrix().columns(), 1u);
  }
  {
    // 3 channels, the same inversion on each.
    CIP_CsUtilityMaker<uint8_t> maker(&manager, CMY, RGB, 8);
    ASSERT_TRUE(maker.make());
    EXPECT_EQ(maker.utility().lut_bytes, 768u);
    // The channel tables lie one after another, 256 bytes each, so 512 + 10 is entry 10 of the
    // third channel: 255 − 10 = 245.
    EXPECT_EQ(maker.utility().lut[512 + 10], 245);
  }
  {
    // Single channel through the hub: a table of every 16-bit value.
    CIP_CsUtilityMaker<uint16_t> maker(&manager, LSTAR, GRAY, 16);
    ASSERT_TRUE(maker.make());
    EXPECT_EQ(maker.utility().mode, CIP_CsUtility::kLut);
    EXPECT_EQ(maker.utility().lut_entries, 65536u);
    const auto* table = reinterpret_cast<const uint16_t*>(maker.utility().lut);
    EXPECT_EQ(table[0], 0);
    // The top entry may land one step short of 65535. The sort check below accepts equal
    // neighbours, so it asks that the curve never falls, not that it rises at each step.
    EXPECT_GE(table[65535], 65534);
    EXPECT_TRUE(std::is_sorted(table, table + 65536));
  }
  {
    // A four-input grid of 3-channel 16-bit samples.
    CIP_CsUtilityMaker<uint16_t> maker(&manager, CMYK, RGB, 16);
    ASSERT_TRUE(maker.make());
    // 33 points on each of four axes give 33^4 = 1185921. Three channels of 2 bytes at each point
    // make 7115526 bytes.
    EXPECT_EQ(maker.utility().dlut_points, 1185921u);
    EXPECT_EQ(maker.utility().dlut_bytes, 7115526u);
  }
  // The blocks above share one manager, so this last check covers the plans of them all.
  EXPECT_FALSE(manager.has_error());
}

}  // namespace
