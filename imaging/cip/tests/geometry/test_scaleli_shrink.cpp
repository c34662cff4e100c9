// Linear-interpolation reduction of both sides in one engine.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/crop/source/cip_cropheight.h"
#include "core/scale/source/cip_scaleshrinkli.h"
#include "core/scale/source/cip_scaleshrinkliengine.h"
#include "geometry/scale_reference.h"
#include "geometry/scaleli_reference.h"

namespace {

using scaleli_reference::Samples;

sample_test::Build shrink(uint64_t w, uint64_t h, bool fixed) {
  return [=](cip::CIP_Manager* m, cip::CIP_Engine* e) { return cip::CIP_ScaleShrinkLI(m).engine(e, w, h, fixed); };
}

sample_test::Outcome run(const Samples& in, const sample_test::Build& build) {
  return sample_test::run(scaleli_reference::image_of(in), scaleli_reference::bytes_of(in), build);
}

std::vector<long long> values(const Samples& in, const sample_test::Build& build) {
  sample_test::Outcome out = run(in, build);
  EXPECT_EQ(out.code, 0u) << out.text;
  EXPECT_EQ(out.leaked, 0u);
  return scaleli_reference::samples_of(out.bytes, 0, 0, in).v;
}

// Pixel (line i, column j) of a one-sample image of w x h is f(i, j).
Samples grid(uint64_t w, uint64_t h, long long (*f)(long long, long long), bool is_signed = false) {
  Samples out{w, h, 1, 8, is_signed, {}};
  for (uint64_t i = 0; i < h; ++i)
    for (uint64_t j = 0; j < w; ++j) out.v.push_back(f(i, j));
  return out;
}

TEST(ShrinkLI, MatchesTheReferenceOverRandomSizes) {
  std::mt19937 rng(111);
  for (uint16_t bits : {8, 16})
    for (bool is_signed : {false, true})
      for (uint16_t s : {1, 3, 4})
        for (bool fixed : {false, true})
          for (int round = 0; round < 5; ++round) {
            uint64_t w = 2 + rng() % 50, h = 2 + rng() % 40;
            // Every third round whole even factors, which take the mean of four.
            uint64_t nw, nh;
            if (round % 3 == 2) {
              uint64_t k = 2 * (1 + rng() % 3);
              nw = 1 + rng() % 8, nh = 1 + rng() % 6;
              w = nw * k, h = nh * (round == 2 ? k : 2);
            } else {
              nw = 1 + rng() % (w - 1), nh = 1 + rng() % (h - 1);
            }
            Samples in = scaleli_reference::random_samples(w, h, s, bits, is_signed, rng());
            EXPECT_EQ(values(in, shrink(nw, nh, fixed)), scaleli_reference::shrink_li(in, nw, nh, fixed).v)
                << bits << (is_signed ? "s x" : "u x") << s << (fixed ? " fixed " : " double ") << w << "x" << h
                << " -> " << nw << "x" << nh;
          }
}

TEST(ShrinkLI, WorkedImages) {
  struct Case {
    Samples in;
    uint64_t width, height;
    std::vector<long long> out;
  };
  // Added one by one: the cases' vectors are built and moved in a statement each.
  std::vector<Case> cases;
  auto add = [&cases](Samples in, uint64_t width, uint64_t height, std::vector<long long> out) {
    cases.push_back(Case{std::move(in), width, height, std::move(out)});
  };
  add(grid(4, 4, [](long long i, long long j) { return 10 * (4 * i + j + 1); }), 2, 2, {35, 55, 115, 135});
  add(grid(6, 6, [](long long i, long long j) { return 7 * (6 * i + j); }), 4, 4,
      {12, 23, 33, 44, 75, 86, 96, 107, 138, 149, 159, 170, 201, 212, 222, 233});
  add(grid(5, 5, [](long long i, long long j) { return 10 * (5 * i + j); }), 2, 2, {45, 70, 170, 195});
  add(Samples{2, 2, 1, 8, true, {-1, -1, 0, 0}}, 1, 1, {-1});
  add(Samples{2, 2, 3, 8, false, {0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 255, 255}}, 1, 1, {128, 128, 128});
  for (const Case& c : cases)
    for (bool fixed : {false, true})
      EXPECT_EQ(values(c.in, shrink(c.width, c.height, fixed)), c.out)
          << c.in.width << "x" << c.in.height << " -> " << c.width << "x" << c.height << " " << fixed;
}

// Lines dropped by a reader reach the engine as skips; one 8-bit sample
// takes the path that blends each source line across once.
TEST(ShrinkLI, SkipWalksLikeExecute) {
  struct Case {
    uint64_t width;
    uint16_t samples;
    uint64_t new_width;
  } cases[] = {{23, 3, 9}, {40, 1, 24}};
  std::mt19937 rng(112);
  for (const Case& c : cases)
    for (bool fixed : {false, true}) {
      Samples in = scaleli_reference::random_samples(c.width, 31, c.samples, 8, false, rng());
      Samples whole = scaleli_reference::shrink_li(in, c.new_width, 13, fixed);
      for (uint64_t y : {1, 4, 12}) {
        std::vector<long long> got = values(in, [&](cip::CIP_Manager* m, cip::CIP_Engine* e) {
          return cip::CIP_CropHeight(m).engine(cip::CIP_ScaleShrinkLI(m).engine(e, c.new_width, 13, fixed), y, 13);
        });
        EXPECT_EQ(got, std::vector<long long>(whole.v.begin() + y * c.new_width * c.samples, whole.v.end()))
            << c.samples << " " << y;
      }
    }
}

TEST(ShrinkLI, SameSizesAnswerTheInput) {
  Samples in = scaleli_reference::random_samples(5, 4, 1, 8, false, 1);
  sample_test::Outcome out = run(in, shrink(5, 4, true));
  EXPECT_TRUE(out.same_engine);
  EXPECT_EQ(out.bytes, scaleli_reference::bytes_of(in));
}

// Only reductions of both sides are taken: a kept width would blend past the
// line's end, an enlarged side would sample before the first pixel.
TEST(ShrinkLI, RefusesSizesThatDoNotBothShrink) {
  Samples in = scaleli_reference::random_samples(6, 5, 3, 8, false, 2);
  const uint64_t sizes[][2] = {{6, 3}, {4, 5}, {7, 3}, {4, 8}, {0, 3}, {4, 0}, {12, 10}};
  for (bool fixed : {false, true})
    for (const auto& size : sizes) {
      sample_test::Outcome out = run(in, shrink(size[0], size[1], fixed));
      EXPECT_FALSE(out.built) << size[0] << "x" << size[1];
      EXPECT_EQ(out.code, 0x80800000u) << size[0] << "x" << size[1];
      EXPECT_EQ(out.text, "CIP_ScaleShrinkLIEngine::initiate()");
      EXPECT_EQ(out.leaked, 0u);
    }
}

TEST(ShrinkLI, Failures) {
  struct Case {
    sample_test::Image image;
    sample_test::Build build;
    uint32_t code;
    const char* text;
  };
  const cip::CIP_DataType* u = cip::CIP_DataType_u_integer::instance();
  const Case cases[] = {
      {{8, 8, 1, 1, u}, shrink(4, 4, true), 0x81000000, "CIP_ScaleShrinkLI::engine()"},
      {{8, 8, 32, 1, cip::CIP_DataType_s_integer::instance()}, shrink(4, 4, true), 0x81000000,
       "CIP_ScaleShrinkLI::engine()"},
      {{8, 8, 32, 1, cip::CIP_DataType_floating::instance()}, shrink(4, 4, false), 0x81000000,
       "CIP_ScaleShrinkLI::engine()"},
      {{8, 8, 8, 1, u, true}, shrink(4, 4, false), 0x81000000, "CIP_ScaleShrinkLIEngine::initiate()"},
      {{8, 8, 8, 1, u},
       [](cip::CIP_Manager* m, cip::CIP_Engine*) { return cip::CIP_ScaleShrinkLI(m).engine(nullptr, 4, 4, true); },
       0x80800000, "CIP_ScaleShrinkLI::engine()"},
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

TEST(ShrinkLI, AllocationFailuresAreReportedWithoutLeaks) {
  struct Case {
    uint64_t width;
    uint16_t samples;
    uint64_t new_width;
  } cases[] = {{17, 3, 6}, {40, 1, 24}};
  for (const Case& c : cases) {
    Samples in = scaleli_reference::random_samples(c.width, 9, c.samples, 8, false, 3);
    netpbm_check::Image image{c.width, 9, 8, c.samples, scaleli_reference::bytes_of(in)};
    for (bool fixed : {false, true})
      scale_reference::expect_allocation_failures(
          image, cip::CIP_DataType_u_integer::instance(), shrink(c.new_width, 4, fixed),
          scaleli_reference::bytes_of(scaleli_reference::shrink_li(in, c.new_width, 4, fixed)));
  }
}

}  // namespace
