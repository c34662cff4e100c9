// Whole-factor shrinking: nearest-neighbour reduction of both sides and subsampling.
#include <gtest/gtest.h>

#include <random>

#include "core/crop/source/cip_cropheight.h"
#include "core/scale/source/cip_scaleshrinknn.h"
#include "core/scale/source/cip_scaless.h"
#include "geometry/scale_reference.h"

namespace {

using netpbm_check::Image;
using scale_reference::indices;
using scale_reference::nn_indices;

// Picks columns and then rows by the nearest-neighbour indices. The two choices are independent,
// so doing it in the other order would give the same image.
Image shrink_reference(const Image& in, uint64_t w, uint64_t h) {
  return scale_reference::pick_rows(scale_reference::pick_columns(in, nn_indices(in.width, w)),
                                    nn_indices(in.height, h));
}

// Each count is the remaining length divided by the factor, rounded up: a width of 10 with factor
// 3 from column 2 gives (8 + 2) / 3 = 3 columns, 2, 5 and 8. Factors must be at least 1 and phases
// inside the image, or the unsigned arithmetic wraps or divides by zero. Factors near UINT64_MAX
// also wrap the sum, so that case is checked against a single pixel instead.
Image ss_reference(const Image& in, uint64_t fx, uint64_t fy, uint64_t px, uint64_t py) {
  uint64_t w = (in.width - px + fx - 1) / fx, h = (in.height - py + fy - 1) / fy;
  Image wide = scale_reference::pick_columns(in, indices(w, [&](uint64_t i) { return px + i * fx; }));
  return scale_reference::pick_rows(wide, indices(h, [&](uint64_t j) { return py + j * fy; }));
}

netpbm_check::Outcome shrink(const Image& in, uint64_t w, uint64_t h) {
  return netpbm_check::run({in}, [&](cip::CIP_Manager* m, std::vector<cip::CIP_Engine*>& e) {
    return cip::CIP_ScaleShrinkNN(m).engine(e[0], w, h);
  });
}

// Factors come before phases, and x before y in each pair. As all four share a type, a swap would
// compile unnoticed.
netpbm_check::Outcome subsample(const Image& in, uint64_t fx, uint64_t fy, uint64_t px, uint64_t py) {
  return netpbm_check::run({in}, [&](cip::CIP_Manager* m, std::vector<cip::CIP_Engine*>& e) {
    return cip::CIP_ScaleSS(m).engine(e[0], fx, fy, px, py);
  });
}

struct Format {
  uint16_t bits, samples;
};
// One-bit images appear with a single sample only, since RefusedSampleTypes shows that three
// one-bit samples are refused.
const Format kFormats[] = {{1, 1}, {8, 1}, {8, 3}, {8, 4}, {8, 5}, {16, 1}, {16, 3}, {16, 4}};

TEST(ShrinkNN, MatchesReferenceOverRandomSizes) {
  std::mt19937 rng(41);
  for (const Format& f : kFormats)
    for (int round = 0; round < 12; ++round) {
      // Sizes start at 2 because the targets below are drawn modulo w - 1 and h - 1, which must
      // not be zero. The targets run from 1 to one less than the source, as both sides have to
      // shrink strictly.
      uint64_t w = 2 + rng() % 60, h = 2 + rng() % 40;
      uint64_t nw = 1 + rng() % (w - 1), nh = 1 + rng() % (h - 1);
      Image in = netpbm_check::random_image(w, h, f.bits, f.samples, rng(), true);
      netpbm_check::Outcome out = shrink(in, nw, nh);
      ASSERT_EQ(out.code, 0u) << out.text;
      EXPECT_EQ(out.image, shrink_reference(in, nw, nh))
          << f.bits << "x" << f.samples << " " << w << "x" << h << " -> " << nw << "x" << nh;
      EXPECT_EQ(out.leaked, 0u);
    }
}

TEST(ShrinkNN, SignedSamplesTakeTheSignedEngines) {
  for (uint16_t bits : {8, 16}) {
    // The bytes come from the ordinary random image and are only labelled as signed below.
    // Nearest-neighbour scaling moves samples without computing on them, so the same reference
    // bytes hold for either sign.
    Image in = netpbm_check::random_image(9, 7, bits, 3, bits);
    sample_test::Image image{9, 7, bits, 3, cip::CIP_DataType_s_integer::instance()};
    sample_test::Outcome out = sample_test::run(
        image, in.data, [](cip::CIP_Manager* m, cip::CIP_Engine* e) { return cip::CIP_ScaleShrinkNN(m).engine(e, 4, 3); });
    ASSERT_EQ(out.code, 0u) << out.text;
    EXPECT_EQ(out.bytes, shrink_reference(in, 4, 3).data);
  }
}

TEST(ShrinkNN, LinesAndColumnsOfAThousandBySixHundred) {
  // Pixel (x, y) holds x in its first sample and y in its second.
  Image in{1000, 600, 16, 2, {}};
  for (uint64_t y = 0; y < 600; ++y)
    for (uint64_t x = 0; x < 1000; ++x)
      for (uint64_t v : {x, y}) {
        // Low byte first, matching how sample reads it back. The second byte is needed because x
        // reaches 999 and y 599.
        in.data.push_back(static_cast<uint8_t>(v));
        in.data.push_back(static_cast<uint8_t>(v >> 8));
      }
  netpbm_check::Outcome out = shrink(in, 400, 250);
  ASSERT_EQ(out.code, 0u) << out.text;
  ASSERT_EQ(out.image.width, 400u);
  ASSERT_EQ(out.image.height, 250u);
  // A pixel is two samples of two bytes, hence i * 4 for the pixel and k * 2 for the sample: k = 0
  // reads the source column, k = 1 the source line.
  auto sample = [&](uint64_t i, uint64_t j, int k) {
    const uint8_t* p = out.image.data.data() + j * out.image.line_bytes() + i * 4 + k * 2;
    return p[0] | p[1] << 8;
  };
  // Output i takes source trunc((i + 0.5) * 2.5), as 1000 / 400 is 2.5: 1.25, 3.75 and 6.25 give
  // 1, 3 and 6. For the lines the factor is 2.4, so 1.2, 3.6 and 6.0 give 1, 3 and 6, and the
  // fifth parts from the columns with 10.8 giving 10.
  const int columns[] = {1, 3, 6, 8, 11, 13};
  const int lines[] = {1, 3, 6, 8, 10, 13, 15, 18};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(sample(i, 0, 0), columns[i]) << i;
  for (int j = 0; j < 8; ++j) EXPECT_EQ(sample(0, j, 1), lines[j]) << j;
}

// Lines dropped by a reader reach the engine as skips.
TEST(ShrinkNN, SkipWalksLikeExecute) {
  std::mt19937 rng(42);
  for (uint16_t bits : {1, 8}) {
    Image in = netpbm_check::random_image(23, 31, bits, 1, rng());
    // The full result is 13 lines. Each crop below keeps lines y to 12 of it, so y = 12 skips all
    // but the last, and the lines after a skip must match those of an unskipped run.
    Image whole = shrink_reference(in, 9, 13);
    for (uint64_t y : {1, 4, 12}) {
      netpbm_check::Outcome out = netpbm_check::run({in}, [&](cip::CIP_Manager* m, std::vector<cip::CIP_Engine*>& e) {
        return cip::CIP_CropHeight(m).engine(cip::CIP_ScaleShrinkNN(m).engine(e[0], 9, 13), y, 13);
      });
      ASSERT_EQ(out.code, 0u) << out.text;
      EXPECT_EQ(out.image, scale_reference::slice_rows(whole, y, 13)) << y;
    }
  }
}

// Both sides equal is the one size accepted without shrinking, and it hands back the input.
// Keeping just one side is refused in the next test.
TEST(ShrinkNN, SameSizeAnswersTheInput) {
  Image in = netpbm_check::random_image(5, 4, 8, 1, 1);
  netpbm_check::Outcome out = shrink(in, 5, 4);
  EXPECT_TRUE(out.returned_input);
  EXPECT_EQ(out.image, in);
}

TEST(ShrinkNN, RefusesEverySizeThatDoesNotShrinkBothSides) {
  Image in = netpbm_check::random_image(10, 8, 8, 1, 2);
  struct Case {
    // Against a 10x8 image: one side or both grow, one side stays equal while the other shrinks
    // (10x4 and 5x8), or a side is zero.
    uint64_t w, h;
  } cases[] = {{12, 4}, {5, 9}, {20, 16}, {10, 4}, {5, 8}, {0, 4}, {5, 0}, {0, 0}};
  for (const Case& c : cases) {
    netpbm_check::Outcome out = shrink(in, c.w, c.h);
    EXPECT_EQ(out.code, 0x80800000u) << c.w << "x" << c.h;
    EXPECT_EQ(out.text, "CIP_ScaleShrinkNNEngine::initiate()");
    EXPECT_EQ(out.image.data.size(), 0u);
    EXPECT_EQ(out.leaked, 0u);
  }
}

TEST(ShrinkNN, RefusedSampleTypes) {
  struct Case {
    // Two places refuse. A data type and depth with no engine to match stops in
    // CIP_ScaleShrinkNN::engine(). One-bit data with three samples gets past that choice and is
    // turned down by the engine's initiate().
    sample_test::Image image;
    uint32_t code;
    const char* text;
  } cases[] = {
      {{8, 4, 1, 1, cip::CIP_DataType_unknown::instance()}, 0x81000000, "CIP_ScaleShrinkNN::engine()"},
      {{8, 4, 8, 1, cip::CIP_DataType_unknown::instance()}, 0x81000000, "CIP_ScaleShrinkNN::engine()"},
      {{8, 4, 32, 1}, 0x81000000, "CIP_ScaleShrinkNN::engine()"},
      {{8, 4, 4, 1}, 0x81000000, "CIP_ScaleShrinkNN::engine()"},
      {{8, 4, 32, 1, cip::CIP_DataType_floating::instance()}, 0x81000000, "CIP_ScaleShrinkNN::engine()"},
      {{8, 4, 1, 3}, 0x81000000, "CIP_ScaleShrinkNNEngine::initiate()"},
  };
  for (const Case& c : cases) {
    // Lines are rounded up to whole bytes: 8 pixels of three one-bit samples are 24 bits, so 3
    // bytes a line and 12 for 4 lines. The content stays zero, as nothing is read from a refused
    // image.
    uint64_t bytes = (uint64_t{c.image.bits} * c.image.samples * c.image.width + 7) / 8 * c.image.height;
    sample_test::Outcome out = sample_test::run(c.image, std::vector<uint8_t>(bytes), [](cip::CIP_Manager* m, cip::CIP_Engine* e) {
      return cip::CIP_ScaleShrinkNN(m).engine(e, 4, 2);
    });
    EXPECT_EQ(out.code, c.code) << c.text;
    EXPECT_EQ(out.text, c.text);
    EXPECT_FALSE(out.built);
    EXPECT_EQ(out.leaked, 0u);
  }
  // No image is supplied, so the engine list goes unused. A null input answers 0x80800000, not the
  // 0x81000000 of an unsuitable image.
  netpbm_check::Outcome out = netpbm_check::run({}, [](cip::CIP_Manager* m, std::vector<cip::CIP_Engine*>&) {
    return cip::CIP_ScaleShrinkNN(m).engine(nullptr, 2, 2);
  });
  EXPECT_EQ(out.code, 0x80800000u);
  EXPECT_EQ(out.text, "CIP_ScaleShrinkNN::engine()");
}

TEST(ShrinkNN, AllocationFailuresAreReportedWithoutLeaks) {
  // 17x9 to 6x4 shrinks both sides, as the engine demands, so the failures are met on a scaling
  // that would otherwise succeed.
  Image in = netpbm_check::random_image(17, 9, 8, 3, 3);
  scale_reference::expect_allocation_failures(
      in, cip::CIP_DataType_u_integer::instance(),
      [](cip::CIP_Manager* m, cip::CIP_Engine* e) { return cip::CIP_ScaleShrinkNN(m).engine(e, 6, 4); },
      shrink_reference(in, 6, 4).data);
}

TEST(ScaleSS, MatchesReferenceOverRandomFactorsAndPhases) {
  const Format formats[] = {{8, 1}, {8, 3}, {16, 1}, {16, 3}};
  std::mt19937 rng(43);
  for (const Format& f : formats)
    for (int round = 0; round < 12; ++round) {
      // Factors run from 1 to 7 and may exceed the size, which leaves one column or line. The
      // phases below are drawn modulo the size, so they stay inside the image as ss_reference
      // requires.
      uint64_t w = 1 + rng() % 50, h = 1 + rng() % 30, fx = 1 + rng() % 7, fy = 1 + rng() % 7;
      uint64_t px = rng() % w, py = rng() % h;
      Image in = netpbm_check::random_image(w, h, f.bits, f.samples, rng());
      netpbm_check::Outcome out = subsample(in, fx, fy, px, py);
      ASSERT_EQ(out.code, 0u) << out.text;
      EXPECT_EQ(out.image, ss_reference(in, fx, fy, px, py))
          << w << "x" << h << " by " << fx << "," << fy << " from " << px << "," << py;
    }
}

TEST(ScaleSS, ThousandBySixHundredByTwoAndThree) {
  Image in = netpbm_check::random_image(1000, 600, 8, 1, 44);
  netpbm_check::Outcome out = subsample(in, 2, 3, 1, 1);
  ASSERT_EQ(out.code, 0u) << out.text;
  EXPECT_EQ(out.image.width, 500u);
  EXPECT_EQ(out.image.height, 200u);
  EXPECT_EQ(out.image, ss_reference(in, 2, 3, 1, 1));
}

TEST(ScaleSS, PhasesAndFactorsOnAWidthOfTen) {
  Image in{10, 1, 8, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}};
  // Each pixel holds its own column number, so the output lists the columns taken. Ten columns by
  // 3 give 4, the last step being a short one. Factor 1 with phase 1 only drops the first column,
  // and the input itself comes back only when the phases are 0 as well.
  EXPECT_EQ(subsample(in, 3, 1, 0, 0).image.data, std::vector<uint8_t>({0, 3, 6, 9}));
  EXPECT_EQ(subsample(in, 3, 1, 2, 0).image.data, std::vector<uint8_t>({2, 5, 8}));
  EXPECT_EQ(subsample(in, 1, 1, 1, 0).image.data, std::vector<uint8_t>({1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_TRUE(subsample(in, 1, 1, 0, 0).returned_input);
}

TEST(ScaleSS, SampleTypesPickTheirEngines) {
  struct Case {
    sample_test::Image image;
    uint32_t code;
  } cases[] = {
      {{7, 5, 16, 2, cip::CIP_DataType_s_integer::instance()}, 0},
      {{7, 5, 8, 1, cip::CIP_DataType_s_integer::instance()}, 0},
      {{7, 5, 32, 1}, 0},
      {{7, 5, 32, 1, cip::CIP_DataType_s_integer::instance()}, 0},
      {{7, 5, 32, 3, cip::CIP_DataType_floating::instance()}, 0},
      {{7, 5, 64, 1, cip::CIP_DataType_floating::instance()}, 0},
      // Depths without an instance of their own reach the 32-bit or 64-bit one.
      {{7, 5, 4, 1}, 0x81000000},
      {{7, 5, 1, 1}, 0x81000000},
      {{7, 5, 16, 1, cip::CIP_DataType_unknown::instance()}, 0x81000000},
  };
  for (const Case& c : cases) {
    const sample_test::Image& im = c.image;
    // Seven pixels of two 16-bit samples make 28 bytes a line, and seven one-bit pixels round up
    // to 1.
    uint64_t line_bytes = (uint64_t{im.bits} * im.samples * im.width + 7) / 8;
    // Used only as a source of bytes: an 8-bit image as wide as the line is long has the right
    // size for any depth.
    Image in = netpbm_check::random_image(line_bytes, im.height, 8, 1, im.bits);
    sample_test::Outcome out = sample_test::run(im, in.data, [](cip::CIP_Manager* m, cip::CIP_Engine* e) {
      return cip::CIP_ScaleSS(m).engine(e, 2, 2, 1, 0);
    });
    EXPECT_EQ(out.code, c.code) << im.bits << " bits " << out.text;
    EXPECT_EQ(out.leaked, 0u);
    if (c.code) {
      EXPECT_EQ(out.text, "CIP_ScaleSSEngine::initiate()");
      // The byte view below needs whole bytes per pixel. One sample of 4 bits or 1 bit would give
      // 0 samples after the division.
      continue;
    }
    // The same subsampling over bytes: a pixel of bits / 8 bytes per sample.
    Image as_bytes{im.width, im.height, static_cast<uint16_t>(8), static_cast<uint16_t>(im.samples * im.bits / 8),
                   in.data};
    // Subsampling moves whole pixels, so a pixel can be seen as a group of byte samples: three
    // 32-bit samples become 12. This gives one reference for integer and floating types alike.
    EXPECT_EQ(out.bytes, ss_reference(as_bytes, 2, 2, 1, 0).data) << im.bits;
  }
}

TEST(ScaleSS, SkipWalksLikeExecute) {
  Image in = netpbm_check::random_image(11, 20, 8, 1, 45);
  Image whole = ss_reference(in, 2, 3, 1, 2);
  for (uint64_t y : {1, 3, 5}) {
    netpbm_check::Outcome out = netpbm_check::run({in}, [&](cip::CIP_Manager* m, std::vector<cip::CIP_Engine*>& e) {
      return cip::CIP_CropHeight(m).engine(cip::CIP_ScaleSS(m).engine(e[0], 2, 3, 1, 2), y, 6);
    });
    ASSERT_EQ(out.code, 0u) << out.text;
    EXPECT_EQ(out.image, scale_reference::slice_rows(whole, y, 6)) << y;
  }
}

TEST(ScaleSS, RefusedFactorsAndPhases) {
  Image in = netpbm_check::random_image(10, 6, 8, 1, 46);
  struct Case {
    // Zero factors are refused, and so is a phase equal to the size, since a width of 10 ends at
    // column 9. With UINT64_MAX a bounds check that added one to the phase would wrap to 0 and let
    // it through.
    uint64_t fx, fy, px, py;
  } cases[] = {{0, 1, 0, 0}, {1, 0, 0, 0}, {2, 2, 10, 0}, {2, 2, 0, 6}, {2, 2, UINT64_MAX, 0}};
  for (const Case& c : cases) {
    netpbm_check::Outcome out = subsample(in, c.fx, c.fy, c.px, c.py);
    EXPECT_EQ(out.code, 0x80800000u);
    EXPECT_EQ(out.text, "CIP_ScaleSSEngine::initiate()");
    EXPECT_EQ(out.leaked, 0u);
  }
  // Huge factors keep one column and one line.
  netpbm_check::Outcome out = subsample(in, UINT64_MAX, UINT64_MAX, 3, 2);
  ASSERT_EQ(out.code, 0u) << out.text;
  EXPECT_EQ(out.image.data, std::vector<uint8_t>({in.data[2 * 10 + 3]}));
  netpbm_check::Outcome none = netpbm_check::run({}, [](cip::CIP_Manager* m, std::vector<cip::CIP_Engine*>&) {
    return cip::CIP_ScaleSS(m).engine(nullptr, 2, 2, 0, 0);
  });
  // A null input is turned down by CIP_ScaleSS::engine(), while bad factors and phases get as far
  // as the engine's initiate(). The code is the same, so only the text tells them apart.
  EXPECT_EQ(none.code, 0x80800000u);
  EXPECT_EQ(none.text, "CIP_ScaleSS::engine()");
}

}  // namespace
