// Integer area reduction: block means with integer sums, halves rounded upward.
#include <gtest/gtest.h>

#include <random>

#include "core/crop/source/cip_cropheight.h"
#include "core/scale/source/cip_scaleheightiar.h"
#include "core/scale/source/cip_scaleheightiarengine.h"
#include "core/scale/source/cip_scaleiar.h"
#include "core/scale/source/cip_scalewidthiar.h"
#include "core/scale/source/cip_scalewidthiarengine.h"
#include "geometry/scale_pp_reference.h"
#include "geometry/scale_reference.h"

namespace {

using cip::CIP_DataType_s_integer;
using cip::CIP_DataType_u_integer;
using namespace pp_reference;

Values reduce_width(const Values& in, uint64_t factor) {
  return along_width(in, std::max<uint64_t>(1, in.width / factor), [&](const Seq& s) { return iar(s, factor); });
}

Values reduce_height(const Values& in, uint64_t factor) {
  return along_height(in, std::max<uint64_t>(1, in.height / factor), [&](const Seq& s) { return iar(s, factor); });
}

sample_test::Outcome area(const Values& in, Format f, uint64_t fx, uint64_t fy) {
  return run(in, f, [=](cip::CIP_Manager* m, cip::CIP_Engine* e) { return cip::CIP_ScaleIAR(m).engine(e, fx, fy); });
}

TEST(ScaleIAR, MatchesBlockMeansOverRandomSizes) {
  std::mt19937 rng(7);
  for (Format f : kFormats)
    for (uint64_t n : {1, 2, 3, 4})
      for (int round = 0; round < 10; ++round) {
        uint64_t w = 1 + rng() % 40, h = 1 + rng() % 30, fx = 1 + rng() % 12, fy = 1 + rng() % 9;
        Values in = random_values(w, h, n, f, rng());
        sample_test::Outcome out = area(in, f, fx, fy);
        ASSERT_EQ(out.code, 0u) << out.text;
        EXPECT_EQ(out.bytes, to_bytes(reduce_width(reduce_height(in, fy), fx), f))
            << f.bits << (f.is_signed ? "s" : "u") << "x" << n << " " << w << "x" << h << " / " << fx << "," << fy;
        EXPECT_EQ(out.same_engine, fx == 1 && fy == 1);
        EXPECT_EQ(out.leaked, 0u);
      }
}

TEST(ScaleIAR, ExtremeSamplesStayInRange) {
  for (Format f : kFormats) {
    const int64_t top = f.is_signed ? (int64_t{1} << (f.bits - 1)) - 1 : (int64_t{1} << f.bits) - 1;
    const int64_t bottom = f.is_signed ? -(int64_t{1} << (f.bits - 1)) : 0;
    for (int64_t value : {top, bottom}) {
      Values in{9, 7, 2, std::vector<int64_t>(9 * 7 * 2, value)};
      for (uint64_t factor : {2, 3, 4, 7}) {
        sample_test::Outcome out = area(in, f, factor, factor);
        ASSERT_EQ(out.code, 0u) << out.text;
        EXPECT_EQ(out.bytes, to_bytes(reduce_width(reduce_height(in, factor), factor), f));
      }
    }
  }
}

// One line (or one column) reduced by one factor, in both axes.
struct LineCase {
  Format format;
  std::vector<int64_t> line;
  uint64_t factor;
  std::vector<int64_t> expected;
};

TEST(ScaleIAR, WorkedLines) {
  const Format u8{8, false}, s8{8, true};
  const LineCase cases[] = {
      {u8, {10, 11}, 2, {11}},
      {u8, {10, 11, 11}, 3, {11}},
      {u8, {255, 255}, 2, {255}},
      {s8, {-128, -128, -128}, 3, {-128}},
      {s8, {-3, -4}, 2, {-3}},
      {s8, {-1, -2, -2}, 3, {-2}},
      {u8, {1, 2, 3, 4, 5, 6, 70}, 2, {2, 4, 6}},             // 7 by 2: the last pixel is not used
      {u8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 4, {3, 8}},       // 10 by 4: blocks of 5
      {u8, {4, 5, 9}, 5, {6}},                                // 3 by 5: one block of 3
      {u8, {77}, 2, {77}},                                    // 1 by 2: a copy
  };
  for (const LineCase& c : cases)
    for (bool height : {false, true}) {
      uint64_t size = c.line.size();
      Values in{height ? 1 : size, height ? size : 1, 1, c.line};
      Values expected{height ? 1 : c.expected.size(), height ? c.expected.size() : 1, 1, c.expected};
      sample_test::Outcome out =
          run(in, c.format, [&](cip::CIP_Manager* m, cip::CIP_Engine* e) {
            return height ? cip::CIP_ScaleHeightIAR(m).engine(e, c.factor) : cip::CIP_ScaleWidthIAR(m).engine(e, c.factor);
          });
      ASSERT_EQ(out.code, 0u) << out.text;
      EXPECT_EQ(out.bytes, to_bytes(expected, c.format)) << size << " / " << c.factor << (height ? " height" : " width");
      EXPECT_FALSE(out.same_engine);
    }
}

TEST(ScaleIAR, OneAxisFactorsAndTheUnreadTail) {
  Values in = random_values(12, 5, 3, {8, false}, 3);
  // Height 5 by 2 reads lines 0 to 3 only; (1, 3) reduces the height alone,
  // (3, 1) the width alone.
  for (auto [fx, fy] : {std::pair<uint64_t, uint64_t>{1, 2}, {1, 3}, {3, 1}}) {
    sample_test::Outcome out = area(in, {8, false}, fx, fy);
    ASSERT_EQ(out.code, 0u) << out.text;
    Values expected = fy == 1 ? reduce_width(in, fx) : reduce_height(in, fy);
    EXPECT_EQ(out.bytes, to_bytes(expected, {8, false})) << fx << "," << fy;
  }
}

// Lines dropped by a reader go through the height engine's skip.
TEST(ScaleIAR, HeightSkipWalksLikeExecute) {
  Values in = random_values(5, 23, 1, {16, true}, 9);
  Values whole = reduce_height(in, 3);  // 7 lines
  for (uint64_t y : {1, 3, 6}) {
    sample_test::Outcome out = run(in, {16, true}, [&](cip::CIP_Manager* m, cip::CIP_Engine* e) {
      return cip::CIP_CropHeight(m).engine(cip::CIP_ScaleHeightIAR(m).engine(e, 3), y, 7);
    });
    ASSERT_EQ(out.code, 0u) << out.text;
    Values tail{5, 7 - y, 1, std::vector<int64_t>(whole.v.begin() + y * 5, whole.v.end())};
    EXPECT_EQ(out.bytes, to_bytes(tail, {16, true})) << y;
  }
}

TEST(ScaleIAR, RefusedInputsAndFactors) {
  struct Case {
    bool height;
    sample_test::Image image;
    uint64_t factor;
    uint32_t code;
    const char* text;
  } cases[] = {
      {false, {6, 4, 8}, 0, 0x80800000, "CIP_ScaleWidthIAR::engine()"},
      {true, {6, 4, 8}, 0, 0x80800000, "CIP_ScaleHeightIAR::engine()"},
      {false, {16, 4, 1}, 2, 0x81000000, "CIP_ScaleWidthIAR::engine()"},
      {true, {16, 4, 1}, 2, 0x81000000, "CIP_ScaleHeightIAR::engine()"},
      {false, {6, 4, 32, 1, CIP_DataType_s_integer::instance()}, 2, 0x81000000, "CIP_ScaleWidthIAR::engine()"},
      {true, {6, 4, 4}, 2, 0x81000000, "CIP_ScaleHeightIAR::engine()"},
      {false, {6, 4, 8, 1, CIP_DataType_u_integer::instance(), true}, 2, 0x81000000,
       "CIP_ScaleWidthIAREngine::initiate()"},
      {true, {6, 4, 8, 1, CIP_DataType_u_integer::instance(), true}, 2, 0x81000000,
       "CIP_ScaleHeightIAREngine::initiate()"},
      {false, {6, 4, 32, 1, cip::CIP_DataType_floating::instance()}, 2, 0x81000000, "CIP_ScaleWidthIAR::engine()"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> data(c.image.height * ((c.image.width * c.image.bits * c.image.samples + 7) / 8));
    sample_test::Outcome out = sample_test::run(c.image, data, [&](cip::CIP_Manager* m, cip::CIP_Engine* e) {
      return c.height ? cip::CIP_ScaleHeightIAR(m).engine(e, c.factor) : cip::CIP_ScaleWidthIAR(m).engine(e, c.factor);
    });
    EXPECT_FALSE(out.built) << c.text;
    EXPECT_EQ(out.code, c.code) << c.text;
    EXPECT_EQ(out.text, c.text);
    EXPECT_EQ(out.leaked, 0u);
  }
  // A null input, and a null first pass reaching the second.
  sample_test::Outcome out = sample_test::run({6, 4, 8}, std::vector<uint8_t>(24), [](cip::CIP_Manager* m, cip::CIP_Engine*) {
    return cip::CIP_ScaleIAR(m).engine(nullptr, 2, 2);
  });
  EXPECT_EQ(out.code, 0x80800000u);
  EXPECT_EQ(out.text, "CIP_ScaleHeightIAR::engine()");
  // Factor 1 in both axes passes even an input the engines would refuse.
  out = sample_test::run({6, 4, 1}, std::vector<uint8_t>(4), [](cip::CIP_Manager* m, cip::CIP_Engine* e) {
    return cip::CIP_ScaleIAR(m).engine(e, 1, 1);
  });
  EXPECT_EQ(out.code, 0u);
  EXPECT_TRUE(out.same_engine);
}

// An engine asked for a larger size has no whole block to average.
TEST(ScaleIAR, EnginesRefuseALargerSize) {
  sample_test::Image image{6, 4, 8};
  std::vector<uint8_t> data(24);
  sample_test::Outcome out = sample_test::run(image, data, [](cip::CIP_Manager* m, cip::CIP_Engine* e) {
    return scale_reference::BuildEngine<cip::CIP_ScaleWidthIAREngine<unsigned char, unsigned long long>>(m).engine(e, 7);
  });
  EXPECT_EQ(out.code, 0x80800000u);
  EXPECT_EQ(out.text, "CIP_ScaleWidthIAREngine::initiate()");
  out = sample_test::run(image, data, [](cip::CIP_Manager* m, cip::CIP_Engine* e) {
    return scale_reference::BuildEngine<cip::CIP_ScaleHeightIAREngine<char, long long>>(m).engine(e, 5);
  });
  EXPECT_EQ(out.code, 0x80800000u);
  EXPECT_EQ(out.text, "CIP_ScaleHeightIAREngine::initiate()");
}

TEST(ScaleIAR, AllocationFailuresAreReportedWithoutLeaks) {
  netpbm_check::Image in = netpbm_check::random_image(17, 9, 8, 3, 3);
  Values v{17, 9, 3, {}};
  for (uint8_t b : in.data) v.v.push_back(b);
  scale_reference::expect_allocation_failures(
      in, CIP_DataType_u_integer::instance(),
      [](cip::CIP_Manager* m, cip::CIP_Engine* e) { return cip::CIP_ScaleIAR(m).engine(e, 4, 2); },
      to_bytes(reduce_width(reduce_height(v, 2), 4), {8, false}));
}

}  // namespace
