// Nearest-neighbour width and height engines against a pixel-by-pixel reference.
#include <gtest/gtest.h>

#include <random>

#include "core/crop/source/cip_cropheight.h"
#include "core/scale/source/cip_scaleheightnnengine.h"
#include "core/scale/source/cip_scalewidthnnengine.h"
#include "geometry/scale_reference.h"

namespace {

using netpbm_check::Image;
using scale_reference::BuildEngine;
using scale_reference::nn_indices;

// Builds the width engine directly over the single input and runs it. The returned Outcome carries
// status code, text, image and leak count, so the refusal test can use the same helper as the
// pixel tests.
netpbm_check::Outcome scale_width(const Image& in, uint64_t width) {
  return netpbm_check::run({in}, [&](cip::CIP_Manager* m, std::vector<cip::CIP_Engine*>& e) {
    return BuildEngine<cip::CIP_ScaleWidthNNEngine>(m).engine(e[0], width);
  });
}

netpbm_check::Outcome scale_height(const Image& in, uint64_t height) {
  return netpbm_check::run({in}, [&](cip::CIP_Manager* m, std::vector<cip::CIP_Engine*>& e) {
    return BuildEngine<cip::CIP_ScaleHeightNNEngine>(m).engine(e[0], height);
  });
}

// A line of width pixels whose pixel x holds x (8-bit gray).
Image ramp(uint64_t width, uint64_t height = 1) {
  // Each pixel holds its own column number, so an output line of the width engine reads directly
  // as the list of chosen source columns. The cast to a byte keeps the numbers distinct only up to
  // a width of 256.
  Image im{width, height, 8, 1, {}};
  for (uint64_t y = 0; y < height; ++y)
    for (uint64_t x = 0; x < width; ++x) im.data.push_back(static_cast<uint8_t>(x));
  return im;
}

// The same idea turned upright: one pixel per line holding its line number, so the height engine's
// output bytes are the chosen source lines.
Image column(uint64_t height) {
  Image im{1, height, 8, 1, {}};
  for (uint64_t y = 0; y < height; ++y) im.data.push_back(static_cast<uint8_t>(y));
  return im;
}

std::vector<uint8_t> bytes(std::initializer_list<int> v) { return std::vector<uint8_t>(v.begin(), v.end()); }

struct Format {
  uint16_t bits;
  uint16_t samples;
};
// Formats both engines have to accept: single 1-bit samples, and pixels of 1 to 6 whole bytes. The
// refusal test below holds the counterparts, such as 1 bit with 3 samples.
const Format kFormats[] = {{1, 1}, {8, 1}, {8, 2}, {8, 3}, {8, 4}, {8, 5}, {16, 1}, {16, 2}, {16, 3}};

TEST(ScaleNNEngines, WidthMatchesReferenceOverRandomSizes) {
  std::mt19937 rng(11);
  for (const Format& f : kFormats)
    for (int round = 0; round < 12; ++round) {
      // The output width is drawn independently of the input width, so the rounds mix enlargement
      // and reduction. Adding 1 keeps every size above zero, which the engines refuse.
      uint64_t w = 1 + rng() % 40, h = 1 + rng() % 5, nw = 1 + rng() % 90;
      // 1-bit input with random pad bits: they must not leak into the output.
      Image in = netpbm_check::random_image(w, h, f.bits, f.samples, rng(), true);
      Image expected = scale_reference::pick_columns(in, nn_indices(w, nw));
      netpbm_check::Outcome out = scale_width(in, nw);
      ASSERT_EQ(out.code, 0u) << out.text;
      EXPECT_EQ(out.image, expected) << f.bits << "x" << f.samples << " " << w << "->" << nw;
      EXPECT_EQ(out.leaked, 0u);
    }
}

TEST(ScaleNNEngines, HeightMatchesReferenceOverRandomSizes) {
  std::mt19937 rng(12);
  for (const Format& f : kFormats)
    for (int round = 0; round < 12; ++round) {
      uint64_t w = 1 + rng() % 20, h = 1 + rng() % 30, nh = 1 + rng() % 70;
      Image in = netpbm_check::random_image(w, h, f.bits, f.samples, rng());
      Image expected = scale_reference::pick_rows(in, nn_indices(h, nh));
      netpbm_check::Outcome out = scale_height(in, nh);
      ASSERT_EQ(out.code, 0u) << out.text;
      EXPECT_EQ(out.image, expected) << f.bits << "x" << f.samples << " " << h << "->" << nh;
      EXPECT_EQ(out.leaked, 0u);
    }
}

// Sampling starts half a step in and adds the step for each pixel. For 15 to 10 the step is 1.5,
// giving 0.75, 2.25, 3.75, 5.25 and so on, cut to 0, 2, 3, 5. For 10 to 15 an exact fifth position
// would be 3 and pick pixel 3, but the running sum falls short and picks 2. Replacing the sum by a
// multiplication could change such pixels.
TEST(ScaleNNEngines, PositionsAreSummedNotMultiplied) {
  // The fifth position of 10 -> 15 sums to just below 3.
  EXPECT_EQ(scale_width(ramp(10), 15).image.data, bytes({0, 1, 1, 2, 2, 3, 4, 5, 5, 6, 7, 7, 8, 9, 9}));
  EXPECT_EQ(scale_width(ramp(15), 10).image.data, bytes({0, 2, 3, 5, 6, 8, 9, 11, 12, 14}));
  EXPECT_EQ(scale_width(ramp(7), 3).image.data, bytes({1, 3, 5}));
  EXPECT_EQ(scale_height(column(3), 7).image.data, bytes({0, 0, 1, 1, 1, 2, 2}));
  EXPECT_EQ(scale_height(column(7), 3).image.data, bytes({1, 3, 5}));
  EXPECT_EQ(scale_height(column(8), 4).image.data, bytes({1, 3, 5, 7}));
}

TEST(ScaleNNEngines, OneBitWidthLeavesPadBitsClear) {
  Image in = netpbm_check::filled(5, 2, 1, 1, 1);
  for (auto& b : in.data) b = 0xFF;  // pad bits set as well
  netpbm_check::Outcome out = scale_width(in, 11);
  ASSERT_EQ(out.code, 0u) << out.text;
  // Eleven pixels fill one byte and the top 3 bits of the next, hence 0xE0. The set pad bits of
  // the input must not reach the low 5 bits.
  EXPECT_EQ(out.image.data, bytes({0xFF, 0xE0, 0xFF, 0xE0}));
}

// Lines dropped by a reader go through the engine's skip: the crop of a scaled
// image equals the same lines of the whole scaled image.
TEST(ScaleNNEngines, HeightSkipWalksLikeExecute) {
  std::mt19937 rng(13);
  // For 3 to 7 the lines come from sources 0, 0, 1, 1, 1, 2, 2. Starting at 1 lands inside a
  // repeated group, at 2 on a group's first line and at 4 on its last. The other cases add
  // reductions, an unchanged height and crops that leave just the final line.
  struct Case {
    uint64_t h, nh, y;
  } cases[] = {{3, 7, 1}, {3, 7, 2}, {3, 7, 4}, {5, 17, 9}, {17, 5, 2}, {10, 10, 3}, {9, 4, 3}, {4, 9, 8}};
  for (const Case& c : cases) {
    Image in = netpbm_check::random_image(6, c.h, 8, 1, rng());
    Image whole = scale_reference::pick_rows(in, nn_indices(c.h, c.nh));
    netpbm_check::Outcome out = netpbm_check::run({in}, [&](cip::CIP_Manager* m, std::vector<cip::CIP_Engine*>& e) {
      cip::CIP_Engine* s = BuildEngine<cip::CIP_ScaleHeightNNEngine>(m).engine(e[0], c.nh);
      return cip::CIP_CropHeight(m).engine(s, c.y, c.nh);
    });
    ASSERT_EQ(out.code, 0u) << out.text;
    EXPECT_EQ(out.image, scale_reference::slice_rows(whole, c.y, c.nh)) << c.h << "->" << c.nh << " from " << c.y;
    EXPECT_EQ(out.leaked, 0u);
  }
}

TEST(ScaleNNEngines, RefusedInputsAndSizes) {
  // A format the engine cannot scale is reported under the engine's own name, while a size of 0 is
  // reported under CIP_ScaleWidthEngine or CIP_ScaleHeightEngine with a different code.
  struct Case {
    bool height;
    Image in;
    uint64_t size;
    uint32_t code;
    const char* text;
  } cases[] = {
      {false, netpbm_check::filled(4, 2, 1, 3, 0), 6, 0x81000000, "CIP_ScaleWidthNNEngine::initiate()"},
      {true, netpbm_check::filled(4, 2, 1, 3, 0), 6, 0x81000000, "CIP_ScaleHeightNNEngine::initiate()"},
      {false, Image{4, 2, 4, 1, std::vector<uint8_t>(4)}, 6, 0x81000000, "CIP_ScaleWidthNNEngine::initiate()"},
      {true, Image{4, 2, 32, 1, std::vector<uint8_t>(32)}, 6, 0x81000000, "CIP_ScaleHeightNNEngine::initiate()"},
      {false, netpbm_check::filled(4, 2, 8, 1, 0), 0, 0x80800000, "CIP_ScaleWidthEngine::initiate()"},
      {true, netpbm_check::filled(4, 2, 8, 1, 0), 0, 0x80800000, "CIP_ScaleHeightEngine::initiate()"},
  };
  for (const Case& c : cases) {
    netpbm_check::Outcome out = c.height ? scale_height(c.in, c.size) : scale_width(c.in, c.size);
    EXPECT_EQ(out.code, c.code) << c.text;
    EXPECT_EQ(out.text, c.text);
    EXPECT_EQ(out.leaked, 0u);
  }
}

TEST(ScaleNNEngines, SignedSamplesAreCopiedAsTheyAre) {
  sample_test::Image image{5, 3, 16, 3, cip::CIP_DataType_s_integer::instance()};
  Image in = netpbm_check::random_image(5, 3, 16, 3, 21);
  // The width engine feeds the height engine, and the result is compared as raw bytes with the
  // unsigned reference, so any conversion of the signed samples would show.
  sample_test::Outcome out = sample_test::run(image, in.data, [](cip::CIP_Manager* m, cip::CIP_Engine* e) {
    cip::CIP_Engine* w = BuildEngine<cip::CIP_ScaleWidthNNEngine>(m).engine(e, 8);
    return BuildEngine<cip::CIP_ScaleHeightNNEngine>(m).engine(w, 2);
  });
  ASSERT_EQ(out.code, 0u) << out.text;
  Image expected = scale_reference::pick_rows(scale_reference::pick_columns(in, nn_indices(5, 8)), nn_indices(3, 2));
  EXPECT_EQ(out.bytes, expected.data);
}

// Chaining both engines brings the allocations of each into the sweep. The expected bytes come
// from the pixel reference, not from an earlier run of the engines.
TEST(ScaleNNEngines, AllocationFailuresAreReportedWithoutLeaks) {
  Image in = netpbm_check::random_image(9, 4, 8, 3, 5);
  Image expected = scale_reference::pick_rows(scale_reference::pick_columns(in, nn_indices(9, 13)), nn_indices(4, 7));
  scale_reference::expect_allocation_failures(
      in, cip::CIP_DataType_u_integer::instance(),
      [](cip::CIP_Manager* m, cip::CIP_Engine* e) {
        cip::CIP_Engine* w = BuildEngine<cip::CIP_ScaleWidthNNEngine>(m).engine(e, 13);
        return BuildEngine<cip::CIP_ScaleHeightNNEngine>(m).engine(w, 7);
      },
      expected.data);
}

}  // namespace
