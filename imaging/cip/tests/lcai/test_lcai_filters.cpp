// The repair and noise-reduction filters of the LCAI scaling on small
// hand-made images.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "lcai/lcai_test_util.h"
#include "rie/source/cip_noisereductionlccaforlcai.h"
#include "rie/source/cip_repairimageforlcai.h"

using namespace cip;
using namespace lcai_test;

namespace {

netpbm_check::Outcome repaired(const Image& in, int32_t mode) {
  return run_one(in, [mode](CIP_Manager* m, CIP_Engine* e) { return CIP_RepairImageforLCAI(m).engine(e, mode); });
}

netpbm_check::Outcome smoothed(const Image& in, double strength) {
  return run_one(in, [strength](CIP_Manager* m, CIP_Engine* e) {
    return CIP_NoiseReductionLCCAforLCAI(m).engine(e, strength);
  });
}

}  // namespace

// Each defect with the modes that mend it; the other modes leave it.
TEST(LCAIRepair, DefectsByMode) {
  const struct {
    const char* name;
    Image in, mended;
    bool mends[5];
  } cases[] = {
      {"isolated pixel",
       picture({"......", "......", "..#...", "......", "......", "......"}),
       picture({"......", "......", "......", "......", "......", "......"}),
       {false, false, true, true, true}},
      {"notch below an edge",
       picture({"######", "######", "..#...", "......", "......", "......"}),
       picture({"######", "######", "......", "......", "......", "......"}),
       {false, true, false, true, true}},
      // An edge with a one-pixel jog in a corner of dark ring pixels: the
      // majority votes move the jog one pixel.
      {"jog by majority",
       picture({"......", "###...", "###...", "######", "######"}),
       picture({"......", "##....", "####..", "######", "######"}),
       {false, true, false, true, false}},
  };
  for (const auto& c : cases)
    for (int32_t mode = 0; mode <= 4; ++mode) {
      netpbm_check::Outcome o = repaired(c.in, mode);
      EXPECT_EQ(o.code, 0u) << o.text;
      EXPECT_EQ(o.leaked, 0u);
      EXPECT_EQ(o.image, c.mends[mode] ? c.mended : c.in) << c.name << ", mode " << mode;
    }
}

// Straight edges and a 4 x 4 image (only line 1 is looked at) pass unchanged.
TEST(LCAIRepair, CleanImagesPassUnchanged) {
  const Image images[] = {
      drawn(9, 7, [](uint64_t x, uint64_t) { return uint8_t(x < 4 ? 255 : 0); }),
      drawn(8, 9, [](uint64_t, uint64_t y) { return uint8_t(y < 5 ? 0 : 255); }),
      picture({"#.#.", "....", "#.#.", ".#.#"}),
  };
  for (const Image& in : images)
    for (int32_t mode = 0; mode <= 4; ++mode) {
      netpbm_check::Outcome o = repaired(in, mode);
      EXPECT_EQ(o.code, 0u) << o.text;
      EXPECT_EQ(o.image, in) << in << ", mode " << mode;
    }
}

TEST(LCAIRepair, Refusals) {
  const struct {
    Image in;
    int32_t mode;
    uint32_t code;
    const char* text;
  } cases[] = {
      {netpbm_check::filled(3, 8, 8, 1, 0), 1, 0x81000000u, "CIP_RepairImageforLCAIEngine::initiate()"},
      {netpbm_check::filled(8, 3, 8, 1, 0), 1, 0x81000000u, "CIP_RepairImageforLCAIEngine::initiate()"},
      {netpbm_check::filled(8, 8, 16, 1, 0), 1, 0x81000000u, "CIP_RepairImageforLCAIEngine::initiate()"},
      {netpbm_check::filled(8, 8, 8, 3, 0), 1, 0x81000000u, "CIP_RepairImageforLCAIEngine::initiate()"},
      {netpbm_check::filled(8, 8, 8, 1, 0), 5, 0x80800000u, "CIP_RepairImageforLCAIEngine::engine()"},
      {netpbm_check::filled(8, 8, 8, 1, 0), -1, 0x80800000u, "CIP_RepairImageforLCAIEngine::engine()"},
  };
  for (const auto& c : cases) {
    netpbm_check::Outcome o = repaired(c.in, c.mode);
    EXPECT_EQ(o.code, c.code) << c.in << " mode " << c.mode;
    EXPECT_EQ(o.text, c.text);
    EXPECT_EQ(o.leaked, 0u);
  }
  cip_test::TestManager manager;
  EXPECT_EQ(CIP_RepairImageforLCAI(&manager).engine(nullptr, 1), nullptr);
  EXPECT_STATUS(manager, 0x80800000u, "CIP_RepairImageforLCAI::engine()");
}

TEST(LCAINoiseReduction, FlatImagesPassUnchanged) {
  for (uint32_t value : {0u, 255u, 90u})
    for (double strength : {0.0, 0.5, 2.0}) {
      Image in = netpbm_check::filled(7, 6, 8, 1, value);
      netpbm_check::Outcome o = smoothed(in, strength);
      EXPECT_EQ(o.code, 0u) << o.text;
      EXPECT_EQ(o.image, in) << value << " " << strength;
    }
}

// One block whose 4 x 4 neighbourhood does not repeat it: it is replaced by
// the fit. Here p = (255, 0, 0, 0) against q = (1020, 0, 0, 510): slope 5/22,
// base -510/22, fitted values 4590/22, -510/22, -510/22, 2040/22. The third
// fitted value is the middle and the others lie at its ends, so no strength
// moves them.
TEST(LCAINoiseReduction, BlockReplacedByItsFit) {
  Image in = picture({"##..", "##..", "....", "..##"});
  Image expected = in;
  at(expected, 1, 1) = 243;  // ((2 + 1) * 255 + 4590 / 22) / 4 + 0.5 = 243.9
  at(expected, 2, 1) = 0;    // negative
  at(expected, 1, 2) = 0;
  at(expected, 2, 2) = 23;  // 2040 / 22 / 4 + 0.5 = 23.7
  for (double strength : {0.0, 2.0}) {
    netpbm_check::Outcome o = smoothed(in, strength);
    EXPECT_EQ(o.code, 0u) << o.text;
    EXPECT_EQ(o.image, expected) << strength;
  }
  // A straight edge is its own fit.
  Image edge = picture({"..##", "..##", "..##", "..##"});
  EXPECT_EQ(smoothed(edge, 1.0).image, edge);
}

// The first and last lines only take their own samples; the strength shapes
// the rest, whose values stay in 0 .. 255.
TEST(LCAINoiseReduction, EdgesAndStrength) {
  std::mt19937 rng(3);
  Image in = drawn(23, 17, [&](uint64_t, uint64_t) { return uint8_t(rng() % 3 ? 0 : 255); });
  netpbm_check::Outcome weak = smoothed(in, 0.0), strong = smoothed(in, 2.0);
  ASSERT_EQ(weak.code, 0u) << weak.text;
  ASSERT_EQ(strong.code, 0u) << strong.text;
  EXPECT_NE(weak.image, strong.image);
  for (const Image* out : {&weak.image, &strong.image}) {
    EXPECT_TRUE(std::equal(in.data.begin(), in.data.begin() + 23, out->data.begin()));
    EXPECT_TRUE(std::equal(in.data.end() - 23, in.data.end(), out->data.end() - 23));
  }
}

TEST(LCAINoiseReduction, Refusals) {
  const Image ok = netpbm_check::filled(8, 8, 8, 1, 0);
  const struct {
    Image in;
    double strength;
  } cases[] = {
      {netpbm_check::filled(3, 8, 8, 1, 0), 0.5}, {netpbm_check::filled(8, 3, 8, 1, 0), 0.5},
      {netpbm_check::filled(8, 8, 16, 1, 0), 0.5}, {ok, 2.0000001},
      {ok, -0.0001},  {ok, std::numeric_limits<double>::quiet_NaN()},
  };
  for (const auto& c : cases) {
    netpbm_check::Outcome o = smoothed(c.in, c.strength);
    EXPECT_EQ(o.code, 0x81000000u) << c.in << " " << c.strength;
    EXPECT_EQ(o.text, "CIP_NoiseReductionLCCAforLCAIEngine::initiate()");
    EXPECT_EQ(o.leaked, 0u);
  }
  EXPECT_EQ(smoothed(ok, 2.0).code, 0u);
  cip_test::TestManager manager;
  EXPECT_EQ(CIP_NoiseReductionLCCAforLCAI(&manager).engine(nullptr, 0.5), nullptr);
  EXPECT_STATUS(manager, 0x80800000u, "CIP_NoiseReductionLCCAforLCAI::engine()");
}
