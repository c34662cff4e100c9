// The LCAI scaling of 1-bit images: doublings, interpolation to the exact
// size and the threshold, as its parts chained by hand.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/convert1to8xnbits/cip_convert1to8xnbits.h"
#include "core/convertgrayto1bit/cip_convertgrayto1bit.h"
#include "core/not/cip_not.h"
#include "core/scale/source/cip_scaleli.h"
#include "lcai/lcai_test_util.h"
#include "rie/source/cip_noisereductionlccaforlcai.h"
#include "rie/source/cip_repairimageforlcai.h"
#include "rie/source/cip_scalelcai2factor.h"
#include "rie/source/cip_scalelcaicore2factor.h"
#include "rie/source/cip_scalerielcai.h"

using namespace cip;
using namespace lcai_test;

namespace {

CIP_Engine* gray(CIP_Manager* m, CIP_Engine* e) {
  return e ? CIP_Convert1To8xNBits(m).engine(e, CIP_DataType_u_integer::instance(), 8, 0, 255) : nullptr;
}
CIP_Engine* bilevel(CIP_Manager* m, CIP_Engine* e) {
  return e ? CIP_ConvertGrayTo1Bit(m).engine(e, 127, false) : nullptr;
}

Build lcai(uint64_t width, uint64_t height, CIP_LCAIParameter parameter = {}) {
  return [=](CIP_Manager* m, CIP_Engine* e) { return CIP_ScaleRIELCAI(m, parameter).engine(e, width, height); };
}

// Doublings chained by hand, each with its own parameter record, then the
// interpolation to width x height and the threshold.
Build by_hand(std::vector<CIP_LCAIParameter> doublings, uint64_t width, uint64_t height) {
  return [=](CIP_Manager* m, CIP_Engine* e) {
    e = gray(m, e);
    for (size_t k = 0; k < doublings.size(); ++k) {
      if (k > 0) e = gray(m, bilevel(m, e));
      e = e ? CIP_ScaleLCAI2Factor(m).engine(e, doublings[k]) : nullptr;
    }
    e = e ? CIP_ScaleLI(m).engine(e, width, height) : nullptr;
    return bilevel(m, e);
  };
}

Image staircase_1bit(uint64_t width, uint64_t height) {
  return packed(drawn(width, height, [](uint64_t x, uint64_t y) { return uint8_t(x + 8 <= y ? 255 : 0); }));
}

}  // namespace

TEST(LCAIScale, SameSizeIsTheInput) {
  Image in = netpbm_check::random_image(20, 9, 1, 1, 4);
  netpbm_check::Outcome o = run_one(in, lcai(20, 9));
  EXPECT_TRUE(o.returned_input);
  EXPECT_EQ(o.code, 0u) << o.text;
  EXPECT_EQ(o.allocations, run_one(in, [](CIP_Manager*, CIP_Engine* e) { return e; }).allocations);
}

// Straight edges come out as netpbm's pixel replication; on a staircase
// the ramp in each step's upper right sub-pixel falls under the threshold.
TEST(LCAIScale, DoublingOneBit) {
  Image block = packed(drawn(50, 40, [](uint64_t x, uint64_t y) { return uint8_t(x > 7 && y < 30 ? 255 : 0); }));
  netpbm_check::Outcome o = run_one(block, lcai(100, 80));
  EXPECT_EQ(o.code, 0u) << o.text;
  EXPECT_EQ(o.leaked, 0u);
  EXPECT_EQ(o.image, netpbm_check::run_tool("pamenlarge 2 {0}", {block}));

  Image stairs8 = drawn(40, 36, [](uint64_t x, uint64_t y) { return uint8_t(x + 8 <= y ? 255 : 0); });
  Image expected = replicated(stairs8);
  for (uint64_t y = 9; y + 1 < 36; ++y) at(expected, 2 * (y - 8) + 1, 2 * y) = 0;
  o = run_one(packed(stairs8), lcai(80, 72));
  EXPECT_EQ(o.code, 0u) << o.text;
  EXPECT_EQ(o.image, packed(expected));
}

// The number of doublings is the whole powers of two of the larger factor
// (at least one); interpolation does the rest, also when shrinking.
TEST(LCAIScale, DoublingsThenInterpolation) {
  Image in = staircase_1bit(12, 10);
  const CIP_LCAIParameter plain{};
  const struct {
    uint64_t width, height;
    size_t doublings;
  } cases[] = {
      {96, 80, 3},   // 8 exactly: three doublings, none left to interpolation
      {24, 15, 1},   // 2 and 1.5
      {36, 10, 1},   // 3 in width alone
      {50, 41, 2},   // just over 4
      {7, 5, 1},     // shrinking: one plain doubling first
  };
  for (const auto& c : cases) {
    netpbm_check::Outcome o = run_one(in, lcai(c.width, c.height));
    netpbm_check::Outcome hand =
        run_one(in, by_hand(std::vector<CIP_LCAIParameter>(c.doublings, plain), c.width, c.height));
    EXPECT_EQ(o.code, 0u) << o.text;
    EXPECT_EQ(o.leaked, 0u);
    EXPECT_EQ(o.image.width, c.width);
    EXPECT_EQ(o.image.height, c.height);
    EXPECT_EQ(o.image, hand.image) << c.width << "x" << c.height;
  }
  // One doubling fewer at 8 (what a floating-point log2 of 8 would give)
  // is a different image.
  EXPECT_NE(run_one(in, lcai(96, 80)).image, run_one(in, by_hand({plain, plain}, 96, 80)).image);
}

// Repair before each doubling and noise passes after it, each pass weaker by
// a single-precision tenth; a gray image is worked on inverted.
TEST(LCAIScale, RepairAndNoisePasses) {
  Image in = staircase_1bit(40, 36);
  for (uint8_t& b : in.data) b ^= 0x24;  // notches and isolated pixels
  const CIP_LCAIParameter parameter{3, 3, 0.25};
  netpbm_check::Outcome o = run_one(in, lcai(100, 90, parameter));
  netpbm_check::Outcome hand = run_one(in, [](CIP_Manager* m, CIP_Engine* e) {
    e = gray(m, CIP_Not(m).engine(e));
    e = e ? CIP_RepairImageforLCAI(m).engine(e, 3) : nullptr;
    e = e ? CIP_ScaleLCAICore2Factor(m).engine(e) : nullptr;
    const double tenth = static_cast<double>(0.1f);
    for (double s : {0.25, 0.25 - tenth, std::max(0.25 - tenth - tenth, 0.0)})
      e = e ? CIP_NoiseReductionLCCAforLCAI(m).engine(e, s) : nullptr;
    e = bilevel(m, e ? CIP_ScaleLI(m).engine(e, 100, 90) : nullptr);
    return e ? CIP_Not(m).engine(e) : nullptr;
  });
  EXPECT_EQ(o.code, 0u) << o.text;
  EXPECT_EQ(o.leaked, 0u);
  EXPECT_EQ(o.image, hand.image);
  EXPECT_NE(o.image, run_one(in, lcai(100, 90)).image);
}

TEST(LCAIScale, Refusals) {
  const struct {
    Image in;
    uint64_t width, height;
    uint32_t code;
  } cases[] = {
      {netpbm_check::filled(8, 8, 8, 1, 0), 16, 16, 0x81000000u},
      {netpbm_check::filled(8, 8, 2, 1, 0), 16, 16, 0x81000000u},
      {netpbm_check::filled(8, 8, 1, 1, 0), 0, 16, 0x80800000u},
      {netpbm_check::filled(8, 8, 1, 1, 0), 16, 0, 0x80800000u},
  };
  for (const auto& c : cases) {
    netpbm_check::Outcome o = run_one(c.in, lcai(c.width, c.height));
    EXPECT_EQ(o.code, c.code) << c.in << " to " << c.width << "x" << c.height;
    EXPECT_EQ(o.text, "CIP_ScaleRIELCAI::engine()");
    EXPECT_EQ(o.leaked, 0u);
  }
  cip_test::TestManager manager;
  EXPECT_EQ(CIP_ScaleRIELCAI(&manager, CIP_LCAIParameter{}).engine(nullptr, 4, 4), nullptr);
  EXPECT_STATUS(manager, 0x80800000u, "CIP_ScaleRIELCAI::engine()");
  // The page scaler made from the manager.
  CIP_ScaleRIELCAI* scaler = manager.create<CIP_ScaleRIELCAI>(CIP_LCAIParameter{0, 0, 0.5});
  ASSERT_NE(scaler, nullptr);
  scaler->destroy();
}
