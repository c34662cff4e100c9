// Linear-interpolation scaling: the one-axis engines in both arithmetics, the
// method choice and the failures.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/crop/source/cip_cropheight.h"
#include "core/scale/source/cip_scaleheightli.h"
#include "core/scale/source/cip_scaleheightliengine.h"
#include "core/scale/source/cip_scaleli.h"
#include "core/scale/source/cip_scalelivector.h"
#include "core/scale/source/cip_scaleshrinkliengine.h"
#include "core/scale/source/cip_scalessengine.h"
#include "core/scale/source/cip_scalewidthli.h"
#include "core/scale/source/cip_scalewidthliengine.h"
#include "geometry/scale_reference.h"
#include "geometry/scaleli_reference.h"

namespace {

using scaleli_reference::Samples;
typedef cip::CIP_FixedRealImpl<long long, 24> Fixed;

struct Format {
  uint16_t bits;
  bool is_signed;
};
const Format kFormats[] = {{8, false}, {8, true}, {16, false}, {16, true}};

struct Run {
  Samples out;
  sample_test::Outcome outcome;
};

Run run(const Samples& in, const sample_test::Build& build) {
  Run r;
  r.outcome = sample_test::run(scaleli_reference::image_of(in), scaleli_reference::bytes_of(in), build);
  r.out = scaleli_reference::samples_of(r.outcome.bytes, 0, 0, in);
  return r;
}

// Output samples of op over in; the sizes are not compared.
std::vector<long long> values(const Samples& in, const sample_test::Build& build) {
  Run r = run(in, build);
  EXPECT_EQ(r.outcome.code, 0u) << r.outcome.text;
  EXPECT_EQ(r.outcome.leaked, 0u);
  return r.out.v;
}

Samples line(std::vector<long long> v, uint16_t samples = 1, uint16_t bits = 8, bool is_signed = false) {
  return {v.size() / samples, 1, samples, bits, is_signed, v};
}

Samples column(std::vector<long long> v) { return {1, v.size(), 1, 8, false, v}; }

sample_test::Build width_li(uint64_t w, bool fixed) {
  return [=](cip::CIP_Manager* m, cip::CIP_Engine* e) { return cip::CIP_ScaleWidthLI(m).engine(e, w, fixed); };
}
sample_test::Build height_li(uint64_t h, bool fixed) {
  return [=](cip::CIP_Manager* m, cip::CIP_Engine* e) { return cip::CIP_ScaleHeightLI(m).engine(e, h, fixed); };
}
sample_test::Build scale_li(uint64_t w, uint64_t h, bool fixed) {
  return [=](cip::CIP_Manager* m, cip::CIP_Engine* e) { return cip::CIP_ScaleLI(m).engine(e, w, h, fixed); };
}

TEST(ScaleLI, OneAxisPassesMatchTheReferenceOverRandomSizes) {
  std::mt19937 rng(110);
  for (const Format& f : kFormats)
    for (uint16_t s : {1, 3, 4, 5})
      for (bool fixed : {false, true})
        for (int round = 0; round < 4; ++round) {
          uint64_t w = 2 + rng() % 40, h = 2 + rng() % 30, nw = 1 + rng() % 90, nh = 1 + rng() % 70;
          Samples in = scaleli_reference::random_samples(w, h, s, f.bits, f.is_signed, rng());
          std::string what = std::to_string(f.bits) + (f.is_signed ? "s x" : "u x") + std::to_string(s) +
                             (fixed ? " fixed " : " double ") + std::to_string(w) + "x" + std::to_string(h) + " -> " +
                             std::to_string(nw) + "x" + std::to_string(nh);
          EXPECT_EQ(values(in, width_li(nw, fixed)), scaleli_reference::width_li(in, nw, fixed).v) << what;
          EXPECT_EQ(values(in, height_li(nh, fixed)), scaleli_reference::height_li(in, nh, fixed).v) << what;
        }
}

// Unless both sides shrink: the height pass first when it shrinks, else the width pass first.
TEST(ScaleLI, TwoPassesInTheOrderOfTheHeight) {
  std::mt19937 rng(111);
  for (const Format& f : kFormats)
    for (bool fixed : {false, true})
      for (int round = 0; round < 6; ++round) {
        uint64_t w = 2 + rng() % 30, h = 2 + rng() % 30;
        uint64_t nw = w + rng() % 30, nh = 1 + rng() % 60;
        Samples in = scaleli_reference::random_samples(w, h, 3, f.bits, f.is_signed, rng());
        Samples expected = nh < h ? scaleli_reference::width_li(scaleli_reference::height_li(in, nh, fixed), nw, fixed)
                                  : scaleli_reference::height_li(scaleli_reference::width_li(in, nw, fixed), nh, fixed);
        EXPECT_EQ(values(in, scale_li(nw, nh, fixed)), expected.v) << w << "x" << h << " -> " << nw << "x" << nh;
      }
}

// The vector kernels (8-bit unsigned, fixed point) give the scalar loops'
// bytes: widths around the kernels' groups of eight, ratios on both sides of
// what a 16-byte load can cover, each pass and the one-pass shrink.
TEST(ScaleLI, VectorKernelsMatchTheScalarLoops) {
  struct Case {
    uint64_t width, height, new_width, new_height;
  } cases[] = {
      {7, 5, 11, 8},       {16, 4, 24, 6},     {17, 6, 25, 9},     {33, 9, 50, 14},  {101, 5, 151, 7},
      {257, 3, 385, 4},    {64, 6, 256, 9},    {90, 7, 60, 5},     {91, 8, 61, 5},   {120, 9, 80, 6},
      {200, 6, 109, 4},    {300, 7, 90, 3},    {48, 12, 47, 11},   {130, 4, 130, 9}, {130, 9, 130, 4},
      {1000, 3, 1499, 2},  {40, 40, 17, 23},   {3, 2, 40, 3},      {2160, 30, 1440, 20}, {999, 10, 997, 7},
  };
  const bool vector = cip::cip_scale_li_vector();
  if (!vector) printf("no vector kernels on this processor: both runs are scalar\n");
  std::mt19937 rng(112);
  for (const Case& c : cases)
    for (uint16_t s : {1, 3, 4}) {
      Samples in = scaleli_reference::random_samples(c.width, c.height, s, 8, false, rng());
      // Flat runs and full-range steps as well as noise.
      for (size_t i = 0; i < in.v.size(); i += 5) in.v[i] = (i / 5) % 3 == 0 ? 0 : 255;
      std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + "x" + std::to_string(s) +
                         " -> " + std::to_string(c.new_width) + "x" + std::to_string(c.new_height);
      for (const sample_test::Build& build : {width_li(c.new_width, true), height_li(c.new_height, true),
                                              scale_li(c.new_width, c.new_height, true)}) {
        cip::cip_scale_li_vector(false);
        std::vector<long long> scalar = values(in, build);
        cip::cip_scale_li_vector(true);
        std::vector<long long> vectored = values(in, build);
        EXPECT_EQ(vectored, scalar) << what;
      }
      // And the independent model agrees (an odd whole reduction subsamples instead).
      Samples expected =
          c.new_height < c.height && c.new_width < c.width
              ? scaleli_reference::shrink_li(in, c.new_width, c.new_height, true)
          : c.new_height < c.height
              ? scaleli_reference::width_li(scaleli_reference::height_li(in, c.new_height, true), c.new_width, true)
              : scaleli_reference::height_li(scaleli_reference::width_li(in, c.new_width, true), c.new_height, true);
      EXPECT_EQ(values(in, scale_li(c.new_width, c.new_height, true)), expected.v)
          << what;
    }
  cip::cip_scale_li_vector(true);
}

TEST(ScaleLI, WorkedLines) {
  struct Case {
    Samples in;
    uint64_t width;
    std::vector<long long> out;
  };
  const Case cases[] = {
      {line({0, 100, 200, 50}), 8, {0, 25, 75, 125, 175, 163, 88, 50}},
      {line({10, 20, 30, 40}), 2, {15, 35}},
      {line({10, 20, 30, 40, 50, 60}), 2, {20, 50}},
      {line({0, 255}), 3, {0, 128, 255}},
      {line({0, 65535}, 1, 16), 3, {0, 32768, 65535}},
      {line({-3, -4}, 1, 8, true), 3, {-3, -4, -4}},
      {line({10, 20, 30, 40, 50, 60}, 3), 4, {10, 20, 30, 18, 28, 38, 33, 43, 53, 40, 50, 60}},
      // A position summed to just below a pixel centre still takes that pixel's
      // own channels (the fifth output sits on the second pixel).
      {line({10, 20, 30, 40, 50, 60}, 3), 6,
       {10, 20, 30, 10, 20, 30, 20, 30, 40, 30, 40, 50, 40, 50, 60, 40, 50, 60}},
  };
  for (const Case& c : cases)
    for (bool fixed : {false, true}) {
      EXPECT_EQ(values(c.in, width_li(c.width, fixed)), c.out) << c.in.v.size() << " -> " << c.width << " " << fixed;
      if (c.in.samples == 1) {
        Samples col{1, c.in.width, 1, c.in.bits, c.in.is_signed, c.in.v};
        EXPECT_EQ(values(col, height_li(c.width, fixed)), c.out) << "as a column, " << fixed;
      }
    }
}

// The engine answered for in, and whether it is the input itself.
std::string kind_of(const Samples& in, const std::function<cip::CIP_Engine*(cip::CIP_Manager*, cip::CIP_Engine*)>& op) {
  std::string kind;
  sample_test::Outcome out = sample_test::run(
      scaleli_reference::image_of(in), scaleli_reference::bytes_of(in), [&](cip::CIP_Manager* m, cip::CIP_Engine* e) {
        cip::CIP_Engine* r = op(m, e);
        if (!r) kind = "null";
        else if (r == e) kind = "input";
        else if (dynamic_cast<cip::CIP_ScaleSSEngine<uint8_t>*>(r)) kind = "SS";
        else if (dynamic_cast<cip::CIP_ScaleShrinkLIEngine<unsigned char, Fixed>*>(r)) kind = "ShrinkLI fixed";
        else if (dynamic_cast<cip::CIP_ScaleShrinkLIEngine<unsigned char, double>*>(r)) kind = "ShrinkLI double";
        else if (dynamic_cast<cip::CIP_ScaleWidthLIEngine<unsigned char, Fixed>*>(r)) kind = "WidthLI fixed";
        else if (dynamic_cast<cip::CIP_ScaleWidthLIEngine<unsigned short, double>*>(r)) kind = "WidthLI16 double";
        else if (dynamic_cast<cip::CIP_ScaleWidthLIEngine<unsigned short, Fixed>*>(r)) kind = "WidthLI16 fixed";
        else if (dynamic_cast<cip::CIP_ScaleHeightLIEngine<unsigned char, Fixed>*>(r)) kind = "HeightLI fixed";
        else kind = "other";
        return r;
      });
  return kind + (out.code ? " " + std::to_string(out.code) + " " + out.text : "");
}

TEST(ScaleLI, MethodChoice) {
  Samples big = scaleli_reference::random_samples(900, 600, 1, 8, false, 1);
  Samples wide = scaleli_reference::random_samples(1000, 600, 1, 8, false, 2);
  Samples wide16 = scaleli_reference::random_samples(1000, 6, 1, 16, false, 3);
  auto three = [](uint64_t w, uint64_t h) {
    return [=](cip::CIP_Manager* m, cip::CIP_Engine* e) { return cip::CIP_ScaleLI(m).engine(e, w, h); };
  };
  auto four = [](uint64_t w, uint64_t h, bool fixed) {
    return [=](cip::CIP_Manager* m, cip::CIP_Engine* e) { return cip::CIP_ScaleLI(m).engine(e, w, h, fixed); };
  };
  EXPECT_EQ(kind_of(big, three(300, 200)), "SS");
  EXPECT_EQ(kind_of(big, three(450, 300)), "ShrinkLI fixed");
  EXPECT_EQ(kind_of(big, four(450, 300, false)), "ShrinkLI double");
  EXPECT_EQ(kind_of(big, three(300, 300)), "ShrinkLI fixed");
  EXPECT_EQ(kind_of(wide, three(500, 600)), "WidthLI fixed");
  EXPECT_EQ(kind_of(wide, three(1200, 300)), "WidthLI fixed");
  EXPECT_EQ(kind_of(wide, three(1000, 700)), "HeightLI fixed");
  EXPECT_EQ(kind_of(wide, three(1000, 600)), "input");
  EXPECT_EQ(kind_of(wide16, three(500, 6)), "WidthLI16 double");
  EXPECT_EQ(kind_of(wide16, four(500, 6, true)), "WidthLI16 fixed");
  // Odd whole factors subsample at the centre pixel, which is the interpolated value.
  Samples in = scaleli_reference::random_samples(27, 15, 1, 8, false, 4);
  EXPECT_EQ(values(in, three(9, 3)), scaleli_reference::shrink_li(in, 9, 3, true).v);
}

TEST(ScaleLI, OnePixelOrLineRepeats) {
  Samples col = column({5, 9, 200});
  EXPECT_EQ(values(col, width_li(3, true)), (std::vector<long long>{5, 5, 5, 9, 9, 9, 200, 200, 200}));
  Samples row = line({5, 9, 200});
  EXPECT_EQ(values(row, height_li(2, false)), (std::vector<long long>{5, 9, 200, 5, 9, 200}));
}

// Lines dropped by a reader reach the height engine as skips.
TEST(ScaleLI, HeightSkipWalksLikeExecute) {
  std::mt19937 rng(112);
  for (uint64_t nh : {5, 13, 29})
    for (bool fixed : {false, true}) {
      Samples in = scaleli_reference::random_samples(7, 11, 1, 8, false, rng());
      Samples whole = scaleli_reference::height_li(in, nh, fixed);
      for (uint64_t y : {uint64_t{1}, nh / 2, nh - 1}) {
        std::vector<long long> got = values(in, [&](cip::CIP_Manager* m, cip::CIP_Engine* e) {
          return cip::CIP_CropHeight(m).engine(cip::CIP_ScaleHeightLI(m).engine(e, nh, fixed), y, nh);
        });
        EXPECT_EQ(got, std::vector<long long>(whole.v.begin() + y * 7, whole.v.end())) << nh << " " << y;
      }
    }
}

TEST(ScaleLI, Failures) {
  struct Case {
    sample_test::Image image;
    sample_test::Build build;
    uint32_t code;
    const char* text;
  };
  const cip::CIP_DataType* u = cip::CIP_DataType_u_integer::instance();
  const cip::CIP_DataType* fl = cip::CIP_DataType_floating::instance();
  sample_test::Image palette{4, 3, 8, 1, u, true};
  const Case cases[] = {
      {{4, 3, 32, 1, u}, width_li(7, true), 0x81000000, "CIP_ScaleWidthLI::engine()"},
      {{4, 3, 32, 1, cip::CIP_DataType_s_integer::instance()}, width_li(7, true), 0x81000000,
       "CIP_ScaleWidthLI::engine()"},
      {{4, 3, 32, 1, fl}, height_li(7, false), 0x81000000, "CIP_ScaleHeightLI::engine()"},
      {{4, 3, 1, 1, u}, width_li(7, true), 0x81000000, "CIP_ScaleWidthLI::engine()"},
      {palette, width_li(7, true), 0x81000000, "CIP_ScaleWidthLIEngine::initiate()"},
      {palette, height_li(7, false), 0x81000000, "CIP_ScaleHeightLIEngine::initiate()"},
      {{4, 3, 8, 1, u}, width_li(0, true), 0x80800000, "CIP_ScaleWidthEngine::initiate()"},
      {{4, 3, 8, 1, u}, height_li(0, true), 0x80800000, "CIP_ScaleHeightEngine::initiate()"},
      {{6, 6, 4, 1, u}, scale_li(2, 2, true), 0x81000000, "CIP_ScaleShrinkLI::engine()"},
      {{4, 3, 8, 1, u}, [](cip::CIP_Manager* m, cip::CIP_Engine*) { return cip::CIP_ScaleLI(m).engine(nullptr, 2, 2); },
       0x80800000, "CIP_ScaleUsingFixedReal::engine()"},
      {{4, 3, 8, 1, u}, [](cip::CIP_Manager* m, cip::CIP_Engine*) { return cip::CIP_ScaleLI(m).engine(nullptr, 2, 2, true); },
       0x80800000, "CIP_ScaleLI::engine()"},
      {{4, 3, 8, 1, u}, [](cip::CIP_Manager* m, cip::CIP_Engine*) { return cip::CIP_ScaleWidthLI(m).engine(nullptr, 2, true); },
       0x80800000, "CIP_ScaleWidthLI::engine()"},
      {{4, 3, 8, 1, u}, [](cip::CIP_Manager* m, cip::CIP_Engine*) { return cip::CIP_ScaleHeightLI(m).engine(nullptr, 2, true); },
       0x80800000, "CIP_ScaleHeightLI::engine()"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> data(c.image.width * c.image.height * c.image.bits / 8 + 8);
    sample_test::Outcome out = sample_test::run(c.image, data, c.build);
    EXPECT_FALSE(out.built) << c.text;
    EXPECT_EQ(out.code, c.code) << c.text;
    EXPECT_EQ(out.text, c.text);
    EXPECT_EQ(out.leaked, 0u) << c.text;
  }
}

TEST(ScaleLI, AllocationFailuresAreReportedWithoutLeaks) {
  Samples in = scaleli_reference::random_samples(13, 9, 3, 8, false, 5);
  netpbm_check::Image image{13, 9, 8, 3, scaleli_reference::bytes_of(in)};
  for (bool fixed : {false, true})
    scale_reference::expect_allocation_failures(
        image, cip::CIP_DataType_u_integer::instance(), scale_li(20, 14, fixed),
        scaleli_reference::bytes_of(
            scaleli_reference::height_li(scaleli_reference::width_li(in, 20, fixed), 14, fixed)));
}

}  // namespace
