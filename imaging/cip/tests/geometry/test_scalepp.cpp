// PP scaling: the one-axis choice, enlargement and reduction, in double and in
// fixed point, against references computed from the weight rules.
#include <gtest/gtest.h>

#include <random>

#include "core/crop/source/cip_cropheight.h"
#include "core/scale/source/cip_scaleheightppe.h"
#include "core/scale/source/cip_scaleheightppr.h"
#include "core/scale/source/cip_scaleheightpprengine.h"
#include "core/scale/source/cip_scalepp.h"
#include "core/scale/source/cip_scalewidthpp.h"
#include "core/scale/source/cip_scalewidthppe.h"
#include "core/scale/source/cip_scalewidthppr.h"
#include "core/scale/source/cip_scalewidthpprengine.h"
#include "geometry/scale_pp_reference.h"
#include "geometry/scale_reference.h"

namespace {

using namespace pp_reference;
// With 24 fraction bits, 1.0 is held as 16777216. In this test the type is needed only to name
// reduction engines directly, around the classes that normally choose them.
typedef cip::CIP_FixedRealImpl<long long, 24> Fixed;

enum Kind { kEnlarge, kReduce };

// Builds a single pass along one axis; size is the new length of that axis and the other axis
// keeps its own. The direction comes from the caller instead of being worked out from the sizes,
// so a test can ask for one that an engine has to refuse. The scaler object is a temporary that is
// gone after the return statement, while the engine it made lives on.
cip::CIP_Engine* one_axis(cip::CIP_Manager* m, cip::CIP_Engine* e, bool height, Kind kind, uint64_t size, bool fixed) {
  if (height)
    return kind == kEnlarge ? cip::CIP_ScaleHeightPPE(m).engine(e, size, fixed)
                            : cip::CIP_ScaleHeightPPR(m).engine(e, size, fixed);
  return kind == kEnlarge ? cip::CIP_ScaleWidthPPE(m).engine(e, size, fixed)
                          : cip::CIP_ScaleWidthPPR(m).engine(e, size, fixed);
}

// Takes the same choices as one_axis(), so a test can hand both the same arguments and compare the
// bytes. Width and height have separate rules here, because the two axes do not give equal results
// for every enlargement; WorkedLines leaves out one such column.
Values reference(const Values& in, bool height, Kind kind, uint64_t size, bool fixed, Format f) {
  if (height)
    return along_height(in, size, [&](const Seq& s) {
      return kind == kEnlarge ? ppe_height(s, size, fixed, f) : ppr_height(s, size, fixed, f);
    });
  return along_width(in, size, [&](const Seq& s) {
    return kind == kEnlarge ? ppe_width(s, size, fixed, f) : ppr_width(s, size, fixed, f);
  });
}

TEST(ScalePP, EnginesMatchReferenceOverRandomSizes) {
  // A constant seed makes mt19937 deliver the same numbers in every run, so a failing size pair
  // comes back when the test is repeated.
  std::mt19937 rng(17);
  for (Format f : kFormats)
    for (bool fixed : {false, true})
      for (uint64_t n : {1, 2, 3, 4})
        for (bool height : {false, true})
          for (Kind kind : {kEnlarge, kReduce})
            for (int round = 0; round < 4; ++round) {
              uint64_t a = 2 + rng() % 40, b = 2 + rng() % 40;
              // The loop wants a real change of size. Equal draws are moved apart by one, so 9 and
              // 9 become 9 and 10, and the smaller size is never below 2.
              if (a == b) ++b;
              // The two draws are sorted to suit the direction: 7 and 20 give 7 -> 20 for an
              // enlargement and 20 -> 7 for a reduction.
              uint64_t old_size = kind == kEnlarge ? std::min(a, b) : std::max(a, b);
              uint64_t size = kind == kEnlarge ? std::max(a, b) : std::min(a, b);
              uint64_t other = 1 + rng() % 5;
              // The scaled axis gets old_size and the untouched one a small extent from 1 to 5, so
              // the pass runs over several independent lines or columns.
              Values in = random_values(height ? other : old_size, height ? old_size : other, n, f, rng());
              sample_test::Outcome out = run(in, f, [&](cip::CIP_Manager* m, cip::CIP_Engine* e) {
                return one_axis(m, e, height, kind, size, fixed);
              });
              ASSERT_EQ(out.code, 0u) << out.text;
              EXPECT_EQ(out.bytes, to_bytes(reference(in, height, kind, size, fixed, f), f))
                  << f.bits << (f.is_signed ? "s" : "u") << "x" << n << (fixed ? " fixed " : " double ")
                  << (height ? "height " : "width ") << old_size << " -> " << size;
              EXPECT_EQ(out.leaked, 0u);
            }
}

// The three-argument engine: fixed point up to 8 bits, the height first when
// it shrinks, each axis by its own choice (input, nearest neighbour, PPE,
// PPR, integer area reduction).
TEST(ScalePP, TwoPassesFollowTheChoice) {
  std::mt19937 rng(5);
  for (Format f : kFormats)
    for (int round = 0; round < 24; ++round) {
      uint64_t w = 1 + rng() % 24, h = 1 + rng() % 24, nw = 1 + rng() % 30, nh = 1 + rng() % 30;
      // Every fourth round ties the new width to the old one by a small ratio. With w = 12 and
      // factors 3 and 2 it is 12 * 3 / 2 + 1 = 19. The final 1 matters for narrow images: w = 1
      // with factors 1 and 3 divides to 0, and a width of 0 would be refused.
      if (round % 4 == 0) nw = w * (1 + rng() % 3) / (1 + rng() % 3) + 1;
      // Every sixth round leaves the height alone, so the width pass has to work without a height
      // pass.
      if (round % 6 == 0) nh = h;
      Values in = random_values(w, h, 1 + round % 3, f, rng());
      sample_test::Outcome out = run(in, f, [&](cip::CIP_Manager* m, cip::CIP_Engine* e) {
        return cip::CIP_ScalePP(m).engine(e, nw, nh);
      });
      // The call above passes no arithmetic flag, so the reference has to derive it from the
      // depth.
      const bool fixed = f.bits == 8;
      // The order shows in the result because the values between the passes are whole samples,
      // rounded once per pass. A change from 10x8 to 5x4 does the height first; 10x8 to 5x12, or
      // to 5x8 with its height kept, does the width first.
      Values expected = nh < h ? pp_width(pp_height(in, nh, fixed, f), nw, fixed, f)
                               : pp_height(pp_width(in, nw, fixed, f), nh, fixed, f);
      ASSERT_EQ(out.code, 0u) << out.text;
      EXPECT_EQ(out.bytes, to_bytes(expected, f)) << w << "x" << h << " -> " << nw << "x" << nh;
      // The input engine itself may come back only if neither axis changes; one kept axis is not
      // enough.
      EXPECT_EQ(out.same_engine, nw == w && nh == h);
      EXPECT_EQ(out.leaked, 0u);
    }
}

struct LineCase {
  Format format;
  Kind kind;
  std::vector<int64_t> line;
  uint64_t size;
  // Double and fixed point have separate expectations because they can settle a near half
  // differently: 0 and 65535 enlarged to three give 32767 in the middle in double and 32768 in
  // fixed point.
  std::vector<int64_t> in_double, in_fixed;
};

// Worked lines, as a line (width) and as a column (height).
TEST(ScalePP, WorkedLines) {
  const Format u8{8, false}, s8{8, true}, u16{16, false};
  // A reduction weights each source pixel by the part of it that an output pixel covers, then
  // divides by the ratio. For 5 -> 2 the ratio is 2.5: (10 + 20 + 30 / 2) / 2.5 = 18 and (30 / 2 +
  // 40 + 50) / 2.5 = 42. In the 4 -> 3 lines the first output is a half in size, (2 / 3) / (4 /
  // 3), which is why the signed line ends at 0 in double but at -1 in fixed point.
  const LineCase cases[] = {
      {u8, kReduce, {10, 20, 30, 40, 50}, 2, {18, 42}, {18, 42}},
      {s8, kReduce, {-10, -20, -30, -40, -50}, 2, {-18, -42}, {-18, -42}},
      {u8, kReduce, {0, 30, 60, 90, 120, 150, 180}, 3, {21, 90, 159}, {21, 90, 159}},
      {u8, kReduce, {0, 2, 0, 0}, 3, {0, 1, 0}, {0, 1, 0}},
      {s8, kReduce, {0, -2, 0, 0}, 3, {0, -1, 0}, {-1, -1, 0}},
      {u8, kEnlarge, {0, 90, 180}, 4, {0, 60, 120, 180}, {0, 60, 120, 180}},
      {u8, kEnlarge, {10, 20}, 4, {10, 10, 20, 20}, {10, 10, 20, 20}},
      {u8, kEnlarge, {0, 255, 0}, 7, {0, 0, 170, 255, 170, 0, 0}, {0, 0, 170, 255, 170, 0, 0}},
      {u16, kEnlarge, {0, 65535}, 3, {0, 32767, 65535}, {0, 32768, 65535}},
      {u8, kEnlarge, {0, 255}, 3, {0, 127, 255}, {0, 128, 255}},  // a middle weight a hair above 1/2
      {s8, kEnlarge, {-3, -4}, 3, {-3, -4, -4}, {-3, -4, -4}},
      {u8, kEnlarge, {3, 4}, 3, {3, 4, 4}, {3, 4, 4}},
  };
  for (const LineCase& c : cases)
    for (bool fixed : {false, true})
      for (bool height : {false, true}) {
        // The case is recognised by its lengths alone, so any other 3 -> 7 enlargement added to
        // the table would lose its column run as well.
        if (height && c.kind == kEnlarge && c.line.size() == 3 && c.size == 7) continue;  // a width case
        uint64_t n = c.line.size();
        // A column is an image one pixel wide and n high, so the same list of samples serves both
        // directions.
        Values in{height ? 1 : n, height ? n : 1, 1, c.line};
        const std::vector<int64_t>& want = fixed ? c.in_fixed : c.in_double;
        Values expected{height ? 1 : c.size, height ? c.size : 1, 1, want};
        sample_test::Outcome out = run(in, c.format, [&](cip::CIP_Manager* m, cip::CIP_Engine* e) {
          return one_axis(m, e, height, c.kind, c.size, fixed);
        });
        ASSERT_EQ(out.code, 0u) << out.text;
        EXPECT_EQ(out.bytes, to_bytes(expected, c.format))
            << n << " -> " << c.size << (fixed ? " fixed" : " double") << (height ? " height" : " width");
      }
}

// Two samples per pixel keep their own sums.
TEST(ScalePP, TwoSamplesPerPixel) {
  Values in{5, 1, 2, {10, 100, 20, 110, 30, 120, 40, 130, 50, 140}};
  for (bool fixed : {false, true}) {
    sample_test::Outcome out = run(in, {8, false}, [&](cip::CIP_Manager* m, cip::CIP_Engine* e) {
      return cip::CIP_ScaleWidthPPR(m).engine(e, 2, fixed);
    });
    ASSERT_EQ(out.code, 0u) << out.text;
    // Output stays interleaved. The first samples give 18 and 42 as in WorkedLines; the second
    // give (100 + 110 + 120 / 2) / 2.5 = 108 and (120 / 2 + 130 + 140) / 2.5 = 132.
    EXPECT_EQ(out.bytes, (std::vector<uint8_t>{18, 108, 42, 132}));
  }
}

// Long reductions of extreme values: where the fixed product of the total
// weight and 1 / r would not give the extreme back, the sums are normalised in
// double.
TEST(ScalePP, LongReductionsKeepTheExtremes) {
  struct Case {
    Format format;
    // Odd widths reduced to 2 make both outputs share the middle pixel: 2001 gives a ratio of
    // 1000.5, so each takes 1000 whole pixels and a half.
    uint64_t width;
  } cases[] = {{{16, false}, 2001}, {{8, false}, 200001}, {{8, false}, 1000001}, {{16, true}, 2001}};
  for (const Case& c : cases)
    for (int64_t value : {c.format.top(), c.format.bottom()}) {
      // A line of zeros sums to zero under any weights and would prove nothing.
      if (value == 0) continue;
      Values in{c.width, 1, 1, std::vector<int64_t>(c.width, value)};
      sample_test::Outcome out = run(in, c.format, [&](cip::CIP_Manager* m, cip::CIP_Engine* e) {
        return cip::CIP_ScaleWidthPPR(m).engine(e, 2, true);
      });
      ASSERT_EQ(out.code, 0u) << out.text;
      // The weighted mean of equal values is that value, so even an error of one at the end of the
      // range counts as a failure.
      EXPECT_EQ(out.bytes, to_bytes({2, 1, 1, {value, value}}, c.format)) << c.width << " " << value;
    }
  // The fixed product alone would give 65536 for the white 16-bit line.
  const int64_t inv = raw_of(1.0 / 1000.5);
  EXPECT_EQ(inv, 16769);
  EXPECT_EQ(round_raw(fixed_product(raw_of(1000.5) * 65535, inv), false), 65536);
}

// Fixed-point sums of a 16-bit line reduced by ten million would pass 64 bits.
TEST(ScalePP, FixedSumsBeyondSixtyFourBitsAreRefused) {
  const uint64_t w = 20000001;
  // The samples are all zero, so no real sum comes near the limit: the refusal has to follow from
  // the sizes and the depth. The largest possible sum is about 10000000.5 * 65535 * 2^24, or
  // 1.1e19, against 9.2e18 for a signed 64-bit integer.
  sample_test::Outcome out = sample_test::run(
      {w, 1, 16}, std::vector<uint8_t>(2 * w),
      [](cip::CIP_Manager* m, cip::CIP_Engine* e) { return cip::CIP_ScaleWidthPPR(m).engine(e, 2, true); });
  EXPECT_EQ(out.code, 0x80800000u);
  EXPECT_EQ(out.text, "CIP_ScaleWidthPPREngine::initiate()");
  EXPECT_EQ(out.leaked, 0u);
}

// A ratio just above 1 on a long line: the accumulated position drifts into
// the last pixel, which must still count once.
TEST(ScalePP, LastPixelCountsOnceAfterDrift) {
  const uint64_t w = 1000001;
  // On a line of equal values every output must be 200, so a last pixel that is missed or added
  // twice shows up as a different value at the end.
  Values in{w, 1, 1, std::vector<int64_t>(w, 200)};
  for (bool fixed : {false, true}) {
    sample_test::Outcome out = run(in, {8, false}, [&](cip::CIP_Manager* m, cip::CIP_Engine* e) {
      return cip::CIP_ScaleWidthPPR(m).engine(e, w - 1, fixed);
    });
    ASSERT_EQ(out.code, 0u) << out.text;
    // This has to stop the test on a wrong size, since back() and front() are undefined on an
    // empty vector.
    ASSERT_EQ(out.bytes.size(), w - 1);
    EXPECT_EQ(out.bytes.back(), 200);
    EXPECT_EQ(out.bytes.front(), 200);
  }
}

// Lines dropped by a reader go through the height engines' skip.
TEST(ScalePP, HeightSkipWalksLikeExecute) {
  struct Case {
    Kind kind;
    uint64_t h, nh;
  } cases[] = {{kReduce, 23, 7}, {kReduce, 10, 4}, {kReduce, 50, 7}, {kEnlarge, 5, 13}, {kEnlarge, 2, 7}};
  for (const Case& c : cases)
    for (bool fixed : {false, true})
      for (uint64_t y = 1; y < c.nh; y += 2) {
        Format f{8, true};
        Values in = random_values(4, c.h, 1, f, static_cast<uint32_t>(c.h + y));
        Values whole = reference(in, true, c.kind, c.nh, fixed, f);
        sample_test::Outcome out = run(in, f, [&](cip::CIP_Manager* m, cip::CIP_Engine* e) {
          // The crop keeps rows y up to, but not including, nh: y = 3 with nh = 7 leaves 4 rows.
          return cip::CIP_CropHeight(m).engine(one_axis(m, e, true, c.kind, c.nh, fixed), y, c.nh);
        });
        ASSERT_EQ(out.code, 0u) << out.text;
        // The reference scales the whole image and then cuts it, so the rows after the dropped
        // ones must be what a full run gives. A row has 4 samples, hence the offset y * 4.
        Values tail{4, c.nh - y, 1, std::vector<int64_t>(whole.v.begin() + y * 4, whole.v.end())};
        EXPECT_EQ(out.bytes, to_bytes(tail, f)) << c.h << " -> " << c.nh << " from " << y;
      }
}

// Unsupported images and bad arguments are told apart by their codes, and the text names the class
// that refused. In both groups no engine may be returned and nothing may stay allocated.
TEST(ScalePP, RefusedInputsAndSizes) {
  using cip::CIP_DataType_s_integer;
  using cip::CIP_DataType_u_integer;
  // Each size suits its direction, so only the image can be the reason for the refusal. The
  // palette images, marked by the last true, are turned down later than the others, in the
  // engine's initiate().
  struct Case {
    bool height;
    Kind kind;
    sample_test::Image image;
    uint64_t size;
    const char* text;
  } cases[] = {
      {false, kEnlarge, {16, 4, 1}, 32, "CIP_ScaleWidthPPE::engine()"},
      {true, kEnlarge, {16, 4, 1}, 8, "CIP_ScaleHeightPPE::engine()"},
      {false, kReduce, {16, 4, 1}, 5, "CIP_ScaleWidthPPR::engine()"},
      {true, kReduce, {16, 4, 1}, 3, "CIP_ScaleHeightPPR::engine()"},
      {false, kReduce, {6, 4, 32, 1, CIP_DataType_u_integer::instance()}, 4, "CIP_ScaleWidthPPR::engine()"},
      {false, kReduce, {6, 4, 32, 1, CIP_DataType_s_integer::instance()}, 4, "CIP_ScaleWidthPPR::engine()"},
      {true, kEnlarge, {6, 4, 32, 1, cip::CIP_DataType_floating::instance()}, 5, "CIP_ScaleHeightPPE::engine()"},
      {false, kEnlarge, {6, 4, 8, 1, CIP_DataType_u_integer::instance(), true}, 9, "CIP_ScaleWidthPPEngine::initiate()"},
      {true, kReduce, {6, 4, 8, 1, CIP_DataType_u_integer::instance(), true}, 3, "CIP_ScaleHeightPPEngine::initiate()"},
  };
  for (const Case& c : cases)
    for (bool fixed : {false, true}) {
      // Rows are padded to whole bytes: 16 pixels of 1 bit take 2 bytes, so the 4 rows take 8.
      std::vector<uint8_t> data(c.image.height * ((c.image.width * c.image.bits * c.image.samples + 7) / 8));
      sample_test::Outcome out = sample_test::run(c.image, data, [&](cip::CIP_Manager* m, cip::CIP_Engine* e) {
        return one_axis(m, e, c.height, c.kind, c.size, fixed);
      });
      EXPECT_FALSE(out.built) << c.text;
      EXPECT_EQ(out.code, 0x81000000u) << c.text;
      EXPECT_EQ(out.text, c.text);
      EXPECT_EQ(out.leaked, 0u);
    }
  struct Argument {
    // The text depends on which step meets the problem first: the same null input is reported by
    // CIP_ScalePP when the arithmetic flag is given, and by CIP_ScaleUsingFixedReal when it is
    // left out.
    std::function<cip::CIP_Engine*(cip::CIP_Manager*, cip::CIP_Engine*)> build;
    const char* text;
  } arguments[] = {
      {[](cip::CIP_Manager* m, cip::CIP_Engine*) { return cip::CIP_ScalePP(m).engine(nullptr, 2, 2, true); },
       "CIP_ScalePP::engine()"},
      {[](cip::CIP_Manager* m, cip::CIP_Engine*) { return cip::CIP_ScalePP(m).engine(nullptr, 2, 2); },
       "CIP_ScaleUsingFixedReal::engine()"},
      {[](cip::CIP_Manager* m, cip::CIP_Engine* e) { return cip::CIP_ScaleWidthPP(m).engine(e, 0, true); },
       "CIP_ScaleWidthPP::engine()"},
      {[](cip::CIP_Manager* m, cip::CIP_Engine* e) { return cip::CIP_ScaleHeightPP(m).engine(e, 0, false); },
       "CIP_ScaleHeightPP::engine()"},
      {[](cip::CIP_Manager* m, cip::CIP_Engine*) { return cip::CIP_ScaleWidthPPR(m).engine(nullptr, 2, false); },
       "CIP_ScaleWidthPPR::engine()"},
      {[](cip::CIP_Manager* m, cip::CIP_Engine*) { return cip::CIP_ScaleHeightPPE(m).engine(nullptr, 2, false); },
       "CIP_ScaleHeightPPE::engine()"},
      // The height shrinks first; its failure reaches the width pass as null.
      {[](cip::CIP_Manager* m, cip::CIP_Engine* e) { return cip::CIP_ScalePP(m).engine(e, 3, 0, true); },
       "CIP_ScaleHeightPP::engine()"},
      // Asked to enlarge (or keep its width), a reduction engine would read
      // past the line or count the last pixel twice.
      {[](cip::CIP_Manager* m, cip::CIP_Engine* e) {
         // Built directly, the engine has to check the size itself. The input is 6 wide and 4
         // high, so 9 enlarges the width, 6 keeps it and 5 enlarges the height.
         return scale_reference::BuildEngine<cip::CIP_ScaleWidthPPREngine<unsigned char, double>>(m).engine(e, 9);
       },
       "CIP_ScaleWidthPPREngine::initiate()"},
      {[](cip::CIP_Manager* m, cip::CIP_Engine* e) {
         return scale_reference::BuildEngine<cip::CIP_ScaleWidthPPREngine<unsigned char, Fixed>>(m).engine(e, 6);
       },
       "CIP_ScaleWidthPPREngine::initiate()"},
      {[](cip::CIP_Manager* m, cip::CIP_Engine* e) {
         return scale_reference::BuildEngine<cip::CIP_ScaleHeightPPREngine<unsigned char, Fixed>>(m).engine(e, 5);
       },
       "CIP_ScaleHeightPPREngine::initiate()"},
  };
  for (const Argument& a : arguments) {
    sample_test::Outcome out = sample_test::run({6, 4, 8}, std::vector<uint8_t>(24), a.build);
    EXPECT_FALSE(out.built) << a.text;
    EXPECT_EQ(out.code, 0x80800000u) << a.text;
    EXPECT_EQ(out.text, a.text);
    EXPECT_EQ(out.leaked, 0u);
  }
  // A pass that keeps its size hands back even an input it could not scale.
  sample_test::Outcome out = sample_test::run({16, 4, 1}, std::vector<uint8_t>(8), [](cip::CIP_Manager* m, cip::CIP_Engine* e) {
    // The loop above shows 1-bit images being refused by the scaling passes; here both sizes
    // match, so no pass is built and the input comes back.
    return cip::CIP_ScalePP(m).engine(e, 16, 4);
  });
  EXPECT_EQ(out.code, 0u);
  EXPECT_TRUE(out.same_engine);
}

TEST(ScalePP, AllocationFailuresAreReportedWithoutLeaks) {
  netpbm_check::Image in = netpbm_check::random_image(17, 9, 8, 3, 3);
  Values v{17, 9, 3, {}};
  // At 8 bits each byte is one sample, so the image data can be copied straight into the reference
  // values.
  for (uint8_t b : in.data) v.v.push_back(b);
  // The two targets cover both orders: 7x4 shrinks the height first, 40x20 enlarges the width
  // first.
  for (auto [nw, nh] : {std::pair<uint64_t, uint64_t>{7, 4}, {40, 20}}) {
    Values expected = nh < 9 ? pp_width(pp_height(v, nh, true, {8, false}), nw, true, {8, false})
                             : pp_height(pp_width(v, nw, true, {8, false}), nh, true, {8, false});
    scale_reference::expect_allocation_failures(
        in, cip::CIP_DataType_u_integer::instance(),
        [=](cip::CIP_Manager* m, cip::CIP_Engine* e) { return cip::CIP_ScalePP(m).engine(e, nw, nh); },
        to_bytes(expected, {8, false}));
  }
}

}  // namespace
