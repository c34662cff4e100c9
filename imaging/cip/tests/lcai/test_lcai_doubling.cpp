// The edge-following doubling: ramp tables, plain replication of straight
// edges, the staircase ramps, and the bottom of the image.
#include <gtest/gtest.h>

#include <random>

#include "lcai/lcai_test_util.h"
#include "rie/source/cip_scalelcai2factor.h"
#include "rie/source/cip_scalelcaicore2factor.h"
#include "rie/source/cip_scalelcaicore2factorengine.h"

using namespace cip;
using namespace lcai_test;

namespace {

CIP_Engine* doubling(CIP_Manager* m, CIP_Engine* e) { return CIP_ScaleLCAICore2Factor(m).engine(e); }

netpbm_check::Outcome doubled(const Image& in) { return run_one(in, doubling); }

// 255 left of (and on) column y - shift in line y: a staircase of one-pixel
// steps down to the right.
Image staircase(uint64_t width, uint64_t height, uint64_t shift) {
  return drawn(width, height, [&](uint64_t x, uint64_t y) { return uint8_t(x + shift <= y ? 255 : 0); });
}

// Every one-pixel step (x, y) of a staircase gets the shortest ramps: 127 in
// the upper right sub-pixel of the step and the lower left one of its right
// neighbour.
void add_step_ramps(Image& out, uint64_t x, uint64_t y) {
  at(out, 2 * x + 1, 2 * y) = 127;
  at(out, 2 * x + 2, 2 * y + 1) = 127;
}

}  // namespace

TEST(LCAIRampTables, Values) {
  const CIP_LCAIRampTables& t = cip_lcai_ramp_tables();
  const uint8_t lin_a4[] = {0, 63, 127, 191, 255}, lin_b4[] = {255, 191, 127, 63, 0};
  for (int c = 0; c <= 4; ++c) {
    EXPECT_EQ(t.lin_a[4][c], lin_a4[c]) << c;
    EXPECT_EQ(t.lin_b[4][c], lin_b4[c]) << c;
  }
  const uint8_t quad_a3[] = {95, 42, 10}, quad_b3[] = {159, 212, 244};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(t.quad_a[3][k], quad_a3[k]) << k;
    EXPECT_EQ(t.quad_b[3][k], quad_b3[k]) << k;
  }
  // The shortest ramp is 127 from either side; 255 / 15 is exactly 17.
  EXPECT_EQ(t.lin_a[2][1], 127);
  EXPECT_EQ(t.lin_b[2][1], 127);
  for (int c = 0; c <= 15; ++c) EXPECT_EQ(t.lin_b[15][c], 255 - 17 * c) << c;
  // 255 / (2 * 16 * 17) is 0.46875: 1 and 256 times that.
  EXPECT_EQ(t.quad_a[16][15], 0);
  EXPECT_EQ(t.quad_b[16][0], 135);
}

TEST(LCAIDoubling, StraightEdgesAreReplicated) {
  const struct {
    const char* name;
    Image in;
  } cases[] = {
      {"white", netpbm_check::filled(32, 32, 8, 1, 255)},
      {"black", netpbm_check::filled(37, 33, 8, 1, 0)},
      {"horizontal", drawn(40, 70, [](uint64_t, uint64_t y) { return uint8_t(y < 41 ? 255 : 0); })},
      {"vertical", drawn(45, 66, [](uint64_t x, uint64_t) { return uint8_t(x < 13 ? 0 : 255); })},
      {"block", drawn(40, 64, [](uint64_t x, uint64_t y) { return uint8_t(x >= 5 && x < 21 && y >= 10 && y < 51 ? 255 : 0); })},
  };
  for (const auto& c : cases) {
    netpbm_check::Outcome o = doubled(c.in);
    EXPECT_EQ(o.code, 0u) << c.name << " " << o.text;
    EXPECT_EQ(o.leaked, 0u) << c.name;
    EXPECT_EQ(o.image, replicated(c.in)) << c.name;
  }
}

TEST(LCAIDoubling, StaircaseStepsGetShortestRamps) {
  for (auto [width, height] : {std::pair<uint64_t, uint64_t>{32, 32}, {48, 48}, {60, 75}}) {
    Image in = staircase(width, height, 8);
    Image expected = replicated(in);
    // Steps at x = y - 8 from x = 1; the last line has nothing below it.
    for (uint64_t y = 9; y + 1 < height && y - 8 <= width - 3; ++y) add_step_ramps(expected, y - 8, y);
    netpbm_check::Outcome o = doubled(in);
    EXPECT_EQ(o.code, 0u) << o.text;
    EXPECT_EQ(o.image, expected) << width << "x" << height;
  }
}

// A staircase with one two-pixel run: the step above the run follows the
// staircase up and left, the step below it follows it down and right, each
// for the longest 15 steps, with quadratic ramps that later steps keep.
TEST(LCAIDoubling, FollowersAlongStaircase) {
  const uint64_t x = 20, j = 28;  // the step whose right run is two pixels
  Image in = drawn(64, 64, [&](uint64_t c, uint64_t y) { return uint8_t(c + 8 <= y + (y > j ? 1 : 0) ? 255 : 0); });
  netpbm_check::Outcome o = doubled(in);
  ASSERT_EQ(o.code, 0u) << o.text;
  const CIP_LCAIRampTables& t = cip_lcai_ramp_tables();
  // a is 255: the tables toward a are quad_b, toward b quad_a.
  for (uint64_t k = 0; k < 15; ++k) {
    EXPECT_EQ(at(o.image, 2 * x + 2 - k, 2 * j + 1 - k), t.quad_b[15][14 - k]) << k;
    EXPECT_EQ(at(o.image, 2 * x + 3 - k, 2 * j + 1 - k), t.quad_a[15][k]) << k;
    EXPECT_EQ(at(o.image, 2 * (x + 2) + k, 2 * (j + 1) + k), t.quad_b[15][k]) << k;
    EXPECT_EQ(at(o.image, 2 * (x + 2) + k + 1, 2 * (j + 1) + k), t.quad_a[15][14 - k]) << k;
  }
  // Far from the run the steps keep their shortest ramps.
  EXPECT_EQ(at(o.image, 2 * 3 + 1, 2 * 11), 127);
  EXPECT_EQ(at(o.image, 2 * 50 + 2, 2 * 57 + 1), 127);
}

// A 10 x 10 image is doubled inside white margins of 12 and cut back to 20 x 20.
TEST(LCAIDoubling, SmallImageWithinMargins) {
  Image in = drawn(10, 10, [](uint64_t x, uint64_t y) { return uint8_t(x <= y ? 255 : 0); });
  Image expected = replicated(in);
  // Steps on the diagonal; from line 8 on the right margin (255) ends the run.
  for (uint64_t y = 1; y <= 7; ++y) add_step_ramps(expected, y, y);
  netpbm_check::Outcome o = run_one(in, [](CIP_Manager* m, CIP_Engine* e) {
    return CIP_ScaleLCAI2Factor(m).engine(e, CIP_LCAIParameter{});
  });
  EXPECT_EQ(o.code, 0u) << o.text;
  EXPECT_EQ(o.leaked, 0u);
  EXPECT_EQ(o.image, expected);
}

// Below the last line the window holds that line again, not lines that left
// the top: a short run on the last line under a white top stays as it is.
TEST(LCAIDoubling, LastLineSeesNoStaleLines) {
  for (uint64_t height : {32u, 40u, 70u}) {
    Image in = drawn(32, height, [&](uint64_t x, uint64_t y) {
      return uint8_t(y < 16 || (y + 1 == height && x <= 10) ? 255 : 0);
    });
    netpbm_check::Outcome o = doubled(in);
    EXPECT_EQ(o.code, 0u) << o.text;
    EXPECT_EQ(o.image, replicated(in)) << height;
  }
}

// A vertical edge that steps right on the last line: the run above is long
// (15), the run below ends with the image, so the lower ramp is the shortest.
TEST(LCAIDoubling, DownwardRunsEndAtTheLastLine) {
  const uint64_t h = 32;
  Image in = drawn(32, h, [&](uint64_t x, uint64_t y) { return uint8_t(x <= (y + 1 == h ? 11u : 10u) ? 255 : 0); });
  Image expected = replicated(in);
  // Ramp 1 in column 22 up from output row 2 * 30 + 1: 255 - 17 i for i = 1 .. 14.
  for (uint64_t i = 1; i <= 14; ++i) at(expected, 22, 61 - (i - 1)) = uint8_t(255 - 17 * i);
  at(expected, 23, 62) = 127;
  netpbm_check::Outcome o = doubled(in);
  EXPECT_EQ(o.code, 0u) << o.text;
  EXPECT_EQ(o.image, expected);
}

// Dense random images reach the crossings, the followers and the balancing;
// every sub-pixel is its source pixel or a ramp value, and nothing is read or
// written outside the lines (the sanitizers watch).
TEST(LCAIDoubling, RandomImagesStayInTheirLines) {
  std::mt19937 rng(7);
  for (int round = 0; round < 12; ++round) {
    const uint64_t w = 32 + rng() % 40, h = 32 + rng() % 60;
    const unsigned density = 1 + round % 3;  // blobs of 1, 2 or 3 pixels
    Image in = drawn(w, h, [&](uint64_t, uint64_t) { return uint8_t(rng() % 4 < density ? 255 : 0); });
    if (round % 2) in = drawn(w, h, [&](uint64_t x, uint64_t y) { return uint8_t((x * 7 + y * 5 + rng() % 3) % 11 < 5 ? 255 : 0); });
    netpbm_check::Outcome o = doubled(in);
    ASSERT_EQ(o.code, 0u) << o.text;
    ASSERT_EQ(o.image.width, 2 * w);
    ASSERT_EQ(o.image.height, 2 * h);
    EXPECT_EQ(o.leaked, 0u);
  }
}

TEST(LCAIDoubling, Refusals) {
  const struct {
    Image in;
    const char* why;
  } cases[] = {
      {netpbm_check::filled(32, 32, 16, 1, 0), "16-bit"},
      {netpbm_check::filled(32, 32, 8, 3, 0), "three samples"},
      {netpbm_check::filled(31, 40, 8, 1, 0), "narrow"},
      {netpbm_check::filled(40, 31, 8, 1, 0), "short"},
  };
  for (const auto& c : cases) {
    netpbm_check::Outcome o = doubled(c.in);
    EXPECT_EQ(o.code, 0x81000000u) << c.why;
    EXPECT_EQ(o.text, "CIP_ScaleLCAICore2FactorEngine::initiate()") << c.why;
    EXPECT_EQ(o.leaked, 0u) << c.why;
  }
  cip_test::TestManager manager;
  EXPECT_EQ(CIP_ScaleLCAICore2Factor(&manager).engine(nullptr), nullptr);
  EXPECT_STATUS(manager, 0x80800000u, "CIP_ScaleLCAICore2Factor::engine()");
  cip_test::TestManager other;
  EXPECT_EQ(CIP_ScaleLCAI2Factor(&other).engine(nullptr, CIP_LCAIParameter{}), nullptr);
  EXPECT_STATUS(other, 0x80800000u, "CIP_ScaleLCAI2Factor::engine()");
}

// Every allocation of a doubling job may fail: the job ends with the memory
// error and gives everything back.
TEST(LCAIDoubling, FailedAllocationsLeakNothing) {
  Image in = staircase(40, 40, 3);
  const uint64_t total = doubled(in).allocations;
  for (uint64_t n = 1; n <= total; ++n) {
    netpbm_check::Outcome o = run_one(in, doubling, n);
    EXPECT_EQ(o.leaked, 0u) << n;
    if (o.code != 0) {
      EXPECT_EQ(o.code, 0x80010000u) << n << " " << o.text;
    }
  }
}
