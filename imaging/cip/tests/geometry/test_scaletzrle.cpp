// Nearest-neighbour, OR and AND scaling of run-length images.
#include <cmath>

#include "codec/rle_test_util.h"
#include "core/decode/cip_decodetzrle.h"
#include "core/scale/source/cip_scaleandtzrle.h"
#include "core/scale/source/cip_scaleheightandtzrle.h"
#include "core/scale/source/cip_scaleheightandtzrleengine.h"
#include "core/scale/source/cip_scaleheightnn.h"
#include "core/scale/source/cip_scaleheightnntzrle.h"
#include "core/scale/source/cip_scaleheightnntzrleengine.h"
#include "core/scale/source/cip_scaleheightortzrle.h"
#include "core/scale/source/cip_scaleheightortzrleengine.h"
#include "core/scale/source/cip_scalenntzrle.h"
#include "core/scale/source/cip_scaleortzrle.h"
#include "core/scale/source/cip_scalewidthandtzrle.h"
#include "core/scale/source/cip_scalewidthandtzrleengine.h"
#include "core/scale/source/cip_scalewidthnntzrle.h"
#include "core/scale/source/cip_scalewidthnntzrleengine.h"
#include "core/scale/source/cip_scalewidthortzrle.h"
#include "core/scale/source/cip_scalewidthortzrleengine.h"

using namespace cip;
using namespace rle_test;

namespace {

// The values index kMethodNames and the operation tables in Refusals, so all of these must keep
// the order NN, OR, AND. A new method needs an entry in each table.
enum Method { kNN, kOR, kAND };
const char* const kMethodNames[] = {"NN", "OR", "AND"};

// The CIP_ScaleWidth... object is a temporary that is gone when this returns, while the engine
// goes on being used by the caller. The default branch serves kAND, so a value added to Method
// without its own case would run the AND engine unnoticed.
CIP_Engine* scale_width(Method m, CIP_Manager* manager, CIP_Engine* in, uint64_t width) {
  switch (m) {
    case kNN:
      return CIP_ScaleWidthNNTZRLE(manager).engine(in, width);
    case kOR:
      return CIP_ScaleWidthORTZRLE(manager).engine(in, width);
    default:
      return CIP_ScaleWidthANDTZRLE(manager).engine(in, width);
  }
}

// Takes a line count where scale_width takes a pixel count. A count equal to the input's gives
// back the input engine itself, which BothDirections relies on when it chains the two helpers.
CIP_Engine* scale_height(Method m, CIP_Manager* manager, CIP_Engine* in, uint64_t height) {
  switch (m) {
    case kNN:
      return CIP_ScaleHeightNNTZRLE(manager).engine(in, height);
    case kOR:
      return CIP_ScaleHeightORTZRLE(manager).engine(in, height);
    default:
      return CIP_ScaleHeightANDTZRLE(manager).engine(in, height);
  }
}

// One call scales both sides, and the called class picks which side goes first. BothDirections
// compares its result with the chained helpers above and checks that choice.
CIP_Engine* scale_both(Method m, CIP_Manager* manager, CIP_Engine* in, uint64_t width, uint64_t height) {
  switch (m) {
    case kNN:
      return CIP_ScaleNNTZRLE(manager).engine(in, width, height);
    case kOR:
      return CIP_ScaleORTZRLE(manager).engine(in, width, height);
    default:
      return CIP_ScaleANDTZRLE(manager).engine(in, width, height);
  }
}

// Runs one width engine over hand-written lines and decodes the result back into lines. The height
// has to stay in.size(), since a width engine may neither drop nor add lines. The checks are
// EXPECT and not ASSERT because ASSERT needs a function returning void, so after a failure the
// caller still compares whatever lines came out.
Lines width_lines(Method m, uint64_t old_width, const Lines& in, uint64_t width) {
  Outcome o = run([&](CIP_Header& h) { tz_header(h, old_width, in.size()); }, stream_of(in),
                  [&](CIP_Manager* mg, CIP_Engine* e) { return scale_width(m, mg, e, width); });
  EXPECT_EQ(o.code, 0u) << o.text;
  EXPECT_EQ(o.width, width);
  EXPECT_EQ(o.height, in.size());
  EXPECT_EQ(o.encode, CIP_EncodeType_tz_rle::instance());
  EXPECT_EQ(o.leaked, 0u);
  Lines out;
  EXPECT_TRUE(lines_of(o.bytes, &out));
  return out;
}

// The counterpart for height engines: the width must come through unchanged while the line count
// becomes height. The width has to exceed each run's end, because the store refuses a run that
// reaches past it.
Lines height_lines(Method m, uint64_t width, const Lines& in, uint64_t height) {
  Outcome o = run([&](CIP_Header& h) { tz_header(h, width, in.size()); }, stream_of(in),
                  [&](CIP_Manager* mg, CIP_Engine* e) { return scale_height(m, mg, e, height); });
  EXPECT_EQ(o.code, 0u) << o.text;
  EXPECT_EQ(o.width, width);
  EXPECT_EQ(o.height, height);
  EXPECT_EQ(o.leaked, 0u);
  Lines out;
  EXPECT_TRUE(lines_of(o.bytes, &out));
  return out;
}

// Line i holds the single run [i, i + 5].
Lines staircase(uint64_t count) {
  Lines lines;
  for (uint32_t i = 0; i < count; ++i) lines.push_back({{i, i + 5}});
  return lines;
}

// A packed 1-bit image from its run lines.
std::vector<uint8_t> pixels_of(const Lines& lines, uint64_t width) {
  // Rows start on byte boundaries and run ends are inclusive. The leftmost pixel is the high bit
  // of its byte: pixel 10 sits in byte 1 under the mask 0x80 >> 2 = 0x20. Each run must end below
  // width, or the write lands in the next row or past the image.
  std::vector<uint8_t> image(row_bytes(width) * lines.size(), 0);
  for (size_t y = 0; y < lines.size(); ++y)
    for (auto [s, e] : lines[y])
      for (uint64_t x = s; x <= e; ++x) image[y * row_bytes(width) + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
  return image;
}

// The inverse of pixels_of. The image must hold height rows of row_bytes(width) bytes each, and a
// row with no set pixel still yields a line, so line numbers match row numbers.
Lines lines_of_image(const std::vector<uint8_t>& image, uint64_t width, uint64_t height) {
  Lines lines;
  for (uint64_t y = 0; y < height; ++y) lines.push_back(runs_of_row(image.data() + y * row_bytes(width), width));
  return lines;
}

Lines random_lines(uint64_t width, uint64_t height, uint32_t seed, double density = 0.5, int stretch = 4) {
  return lines_of_image(random_image(width, height, seed, density, stretch), width, height);
}

// Cell boundaries of the OR and AND reductions: trunc(x + 0.5) with x summed
// by repeated addition of old / new.
std::vector<uint64_t> cell_bounds(uint64_t old_size, uint64_t new_size) {
  // Returns new_size + 1 bounds, so that cell k covers b[k] to b[k + 1] - 1. For 10 to 4 the step
  // is 2.5 and the bounds are 0, 3, 5, 8, 10, giving cells of 3, 2, 3 and 2. Computing k * step
  // instead of summing could round differently and move a bound by one.
  std::vector<uint64_t> b;
  double step = static_cast<double>(old_size) / static_cast<double>(new_size), x = 0;
  for (uint64_t k = 0; k <= new_size; ++k, x += step) b.push_back(static_cast<uint64_t>(x + 0.5));
  return b;
}

}  // namespace

// Each call goes from 10 pixels to 5, so output pixel k stands for source pixels 2k and 2k + 1.
// Results are compared run by run: output runs that touch must be merged, because [0, 0] followed
// by [1, 1] does not equal [0, 1]. A line left without runs must still appear as an empty line.
TEST(ScaleTZRLE, WidthReductionExamples) {
  // NN: pixels 0, 2, 4 land on 0, 1, 2 and join; 1 and 3 fall between output pixels.
  EXPECT_EQ(width_lines(kNN, 10, {{{0, 0}, {2, 2}, {4, 4}}, {{1, 1}, {3, 3}}}, 5), (Lines{{{0, 2}}, {}}));
  // OR keeps every run: [1,1] and [3,3] become [0,0] and [1,1] and join.
  EXPECT_EQ(width_lines(kOR, 10, {{{1, 1}, {3, 3}}}, 5), (Lines{{{0, 1}}}));
  // AND drops a partly covered last pixel, except at the right edge.
  EXPECT_EQ(width_lines(kAND, 10, {{{0, 3}}, {{0, 4}}, {{4, 9}}}, 5), (Lines{{{0, 0}}, {{0, 1}}, {{2, 4}}}));
  // AND drops a run that covers no output pixel whole.
  EXPECT_EQ(width_lines(kAND, 10, {{{1, 1}, {3, 3}}}, 5), (Lines{{}}));
}

// Enlarging follows one rule for the three methods. From 4 to 8, run [1, 2] starts at 1 * 2 = 2
// and ends at 2 * 2 + 1 = 5, and the one-pixel gap between [0, 0] and [2, 2] becomes the two-pixel
// gap 2 to 3.
TEST(ScaleTZRLE, EnlargementKeepsRunsApart) {
  for (Method m : {kNN, kOR, kAND}) {
    EXPECT_EQ(width_lines(m, 4, {{{1, 2}}, {{0, 0}, {2, 2}}, {}}, 8), (Lines{{{2, 5}}, {{0, 1}, {4, 5}}, {}}))
        << kMethodNames[m];
    // Single pixels of a 3-to-4 enlargement keep one pixel each and their gaps.
    EXPECT_EQ(width_lines(m, 3, {{{0, 0}, {2, 2}}}, 4), (Lines{{{0, 0}, {3, 3}}})) << kMethodNames[m];
  }
}

TEST(ScaleTZRLE, HeightExamples) {
  // The last run is [9, 14], so a width of 20 holds them all and the width plays no part in the
  // results.
  const Lines ten = staircase(10);
  // NN takes lines 1, 3, 5, 7, 9.
  EXPECT_EQ(height_lines(kNN, 20, ten, 5), (Lines{{{1, 6}}, {{3, 8}}, {{5, 10}}, {{7, 12}}, {{9, 14}}}));
  // OR and AND combine the pairs (0,1), (2,3), ...
  EXPECT_EQ(height_lines(kOR, 20, ten, 5), (Lines{{{0, 6}}, {{2, 8}}, {{4, 10}}, {{6, 12}}, {{8, 14}}}));
  EXPECT_EQ(height_lines(kAND, 20, ten, 5), (Lines{{{1, 5}}, {{3, 7}}, {{5, 9}}, {{7, 11}}, {{9, 13}}}));
  // 3 to 7 repeats lines 0, 0, 1, 1, 1, 2, 2 in every method.
  const Lines three = staircase(3);
  for (Method m : {kNN, kOR, kAND})
    EXPECT_EQ(height_lines(m, 20, three, 7),
              (Lines{three[0], three[0], three[1], three[1], three[1], three[2], three[2]}))
        << kMethodNames[m];
}

// An empty line has no run to scale but must still be written, since dropping it would shift the
// lines after it. Both directions are shrunk and enlarged: 16 pixels to 5 and 40, 4 lines to 2 and
// 9.
TEST(ScaleTZRLE, EmptyLinesStayEmpty) {
  const Lines empty = {{}, {}, {}, {}};
  for (Method m : {kNN, kOR, kAND}) {
    EXPECT_EQ(width_lines(m, 16, empty, 5), empty) << kMethodNames[m];
    EXPECT_EQ(width_lines(m, 16, empty, 40), empty) << kMethodNames[m];
    EXPECT_EQ(height_lines(m, 16, empty, 2), (Lines{{}, {}})) << kMethodNames[m];
    // Lines(9) builds nine lines with no runs.
    EXPECT_EQ(height_lines(m, 16, empty, 9), Lines(9)) << kMethodNames[m];
  }
}

// OR sets an output pixel when any source pixel whose centre lies in it is set.
TEST(ScaleTZRLE, WidthOrIsAnyOverCells) {
  // The pairs cover uneven cells (10 to 4), ratios just above one (64 to 63, 33 to 32), very wide
  // cells (1000 to 3) and an unchanged width, where the input engine is handed back.
  const std::pair<uint64_t, uint64_t> sizes[] = {{10, 4}, {77, 30}, {100, 7}, {64, 63}, {33, 32}, {1000, 3}, {9, 9}};
  uint32_t seed = 1;
  for (auto [old_width, width] : sizes) {
    const uint64_t height = 12;
    for (double density : {0.05, 0.5, 0.95}) {
      Lines in = random_lines(old_width, height, seed++, density, 3);
      const double r = static_cast<double>(width) / static_cast<double>(old_width);
      Lines expected;
      for (const Runs& line : in) {
        std::vector<uint8_t> row(row_bytes(width), 0);
        for (auto [s, e] : line)
          for (uint64_t x = s; x <= e; ++x) {
            // Scales the pixel's centre and takes the cell it falls in. Ceil minus one puts a
            // centre lying exactly on a bound into the lower cell: for 10 to 4, pixel 2 gives 2.5
            // * 0.4 = 1.0 and so cell 0, pixel 3 gives 1.4 and so cell 1. A floor would move pixel
            // 2 into cell 1 and disagree with cell_bounds. The centre is at least 0.5, so the
            // result cannot go below zero.
            uint64_t k = static_cast<uint64_t>(std::ceil((x + 0.5) * r)) - 1;
            row[k / 8] |= static_cast<uint8_t>(0x80 >> (k % 8));
          }
        expected.push_back(runs_of_row(row.data(), width));
      }
      EXPECT_EQ(width_lines(kOR, old_width, in, width), expected) << old_width << " to " << width;
      // The same cells as the raw OR reduction's boundaries.
      {
        // The expected lines came from asking each set pixel for its cell. This block goes the
        // other way and asks each cell for its pixels, reading b[k] up to but not including b[k +
        // 1].
        std::vector<uint64_t> b = cell_bounds(old_width, width);
        std::vector<uint8_t> image = pixels_of(in, old_width);
        Lines raw_cells;
        for (uint64_t y = 0; y < height; ++y) {
          std::vector<uint8_t> row(row_bytes(width), 0);
          for (uint64_t k = 0; k < width; ++k)
            for (uint64_t x = b[k]; x < b[k + 1]; ++x)
              if (bit(image.data() + y * row_bytes(old_width), x)) row[k / 8] |= static_cast<uint8_t>(0x80 >> (k % 8));
          raw_cells.push_back(runs_of_row(row.data(), width));
        }
        // Compares the two references with each other, not with the engine. A failure here alone
        // means the centre rule and the summed bounds have drifted apart in the test itself.
        EXPECT_EQ(raw_cells, expected) << old_width << " to " << width;
      }
    }
  }
}

// OR and AND height reductions combine the cells b(k) .. b(k+1) - 1 of the raw
// reductions: any line set, respectively every line set.
TEST(ScaleTZRLE, HeightOrAndCombineCells) {
  // The pairs are reductions, so each cell holds at least one line. 50 to 49 has a single cell of
  // two lines and 48 of one, while 40 to 1 folds the whole image into one line.
  const std::pair<uint64_t, uint64_t> sizes[] = {{9, 3}, {10, 4}, {31, 7}, {50, 49}, {40, 1}};
  const uint64_t width = 45;
  uint32_t seed = 40;
  for (auto [old_height, height] : sizes) {
    Lines in = random_lines(width, old_height, seed++, 0.6, 6);
    std::vector<uint8_t> image = pixels_of(in, width);
    std::vector<uint64_t> b = cell_bounds(old_height, height);
    Lines any, every;
    for (uint64_t k = 0; k < height; ++k) {
      // OR starts from all clear and AND from all set, the values that leave the first row
      // combined unchanged. The 0xFF also sets the padding bits past pixel 44, but pixels_of
      // leaves those clear, so the first row of the cell clears them again.
      std::vector<uint8_t> o(row_bytes(width), 0), a(row_bytes(width), 0xFF);
      for (uint64_t y = b[k]; y < b[k + 1]; ++y)
        for (uint64_t i = 0; i < row_bytes(width); ++i) {
          o[i] |= image[y * row_bytes(width) + i];
          a[i] &= image[y * row_bytes(width) + i];
        }
      any.push_back(runs_of_row(o.data(), width));
      every.push_back(runs_of_row(a.data(), width));
    }
    EXPECT_EQ(height_lines(kOR, width, in, height), any) << old_height << " to " << height;
    EXPECT_EQ(height_lines(kAND, width, in, height), every) << old_height << " to " << height;
  }
}

// The height forms give the lines of the raw nearest-neighbour height scaler:
// run-length scaling, then decoding, equals decoding, then raw scaling.
TEST(ScaleTZRLE, HeightFormsAgreeWithRawNearestNeighbour) {
  // Reductions and enlargements are mixed on purpose, with 13 to 13 as the unchanged size. OR and
  // AND take part only in the pairs that do not reduce.
  const std::pair<uint64_t, uint64_t> sizes[] = {{10, 5}, {3, 7}, {10, 15}, {15, 10}, {7, 3}, {5, 20}, {13, 13}};
  const uint64_t width = 37;
  uint32_t seed = 70;
  for (auto [old_height, height] : sizes) {
    std::vector<uint8_t> stream = stream_of(random_lines(width, old_height, seed++));
    auto tz = [&](CIP_Header& h) { tz_header(h, width, old_height); };
    // The reference path decodes to pixels first and then scales them. The path under test below
    // scales the runs first and decodes last, so both end in packed rows that can be compared byte
    // for byte.
    Outcome raw = run(tz, stream, [&](CIP_Manager* mg, CIP_Engine* e) {
      return CIP_ScaleHeightNN(mg).engine(CIP_DecodeTZRLE(mg).engine(e), height);
    });
    ASSERT_EQ(raw.code, 0u) << raw.text;
    // Without this check two empty outputs would compare equal and the test would pass on nothing.
    ASSERT_EQ(raw.bytes.size(), row_bytes(width) * height);
    // NN always; OR and AND only enlarge by the nearest-neighbour rule.
    for (Method m : {kNN, kOR, kAND}) {
      if (m != kNN && old_height > height) continue;
      Outcome o = run(tz, stream, [&](CIP_Manager* mg, CIP_Engine* e) {
        return CIP_DecodeTZRLE(mg).engine(scale_height(m, mg, e, height));
      });
      EXPECT_EQ(o.code, 0u) << o.text;
      EXPECT_EQ(o.bytes, raw.bytes) << kMethodNames[m] << " " << old_height << " to " << height;
    }
  }
}

TEST(ScaleTZRLE, BothDirections) {
  Lines in = random_lines(50, 30, 99);
  auto tz = [&](CIP_Header& h) { tz_header(h, 50, 30); };
  // Starting from 50x30, the sizes shrink both sides, mix shrinking with enlarging either way,
  // enlarge both, and leave one side alone (50x12 and 17x30).
  struct Case {
    uint64_t width, height;
  } cases[] = {{20, 10}, {80, 10}, {20, 45}, {80, 45}, {50, 12}, {17, 30}};
  for (Method m : {kNN, kOR, kAND})
    for (const Case& c : cases) {
      // A shrinking height goes first, otherwise the width.
      bool height_first = c.height < 30;
      Outcome both = run(tz, stream_of(in),
                         [&](CIP_Manager* mg, CIP_Engine* e) { return scale_both(m, mg, e, c.width, c.height); });
      // Chains the one-direction helpers in the expected order. A side that keeps its size passes
      // its input engine through, so 50x12 is only a height scaling and 17x30 only a width
      // scaling.
      Outcome steps = run(tz, stream_of(in), [&](CIP_Manager* mg, CIP_Engine* e) {
        return height_first ? scale_width(m, mg, scale_height(m, mg, e, c.height), c.width)
                            : scale_height(m, mg, scale_width(m, mg, e, c.width), c.height);
      });
      EXPECT_EQ(both.code, 0u) << both.text;
      EXPECT_EQ(both.width, c.width);
      EXPECT_EQ(both.height, c.height);
      EXPECT_EQ(both.bytes, steps.bytes) << kMethodNames[m] << " " << c.width << "x" << c.height;
      EXPECT_EQ(both.leaked, 0u);
    }
  // The last engine built tells the order: height first ends with a width
  // engine, and an unchanged height leaves the width engine last.
  struct Order {
    // Each row gives the target size for the 50x30 input and whether a width engine should be
    // outermost. For 20x10 the height shrinks and goes first, so the width engine is last. For
    // 20x40 the height grows and goes last.
    Method method;
    uint64_t width, height;
    bool width_last;
  } orders[] = {
      {kNN, 20, 10, true}, {kOR, 20, 40, false}, {kAND, 80, 35, false}, {kAND, 80, 30, true}, {kNN, 50, 31, false}};
  for (const Order& c : orders) {
    // The engine exists only inside run(), which calls the lambda, so its type is tested there and
    // carried out through these two captured flags.
    bool width_last = false, height_last = false;
    Outcome o = run(tz, stream_of(in), [&](CIP_Manager* mg, CIP_Engine* e) {
      CIP_Engine* last = scale_both(c.method, mg, e, c.width, c.height);
      width_last = dynamic_cast<CIP_ScaleWidthTZRLEEngine*>(last) != nullptr;
      height_last = dynamic_cast<CIP_ScaleHeightTZRLEEngine*>(last) != nullptr;
      return last;
    });
    EXPECT_EQ(o.code, 0u) << o.text;
    EXPECT_EQ(width_last, c.width_last) << c.width << "x" << c.height;
    // Exactly one flag must be set. A null engine, or the input handed back unchanged, would leave
    // both false and fail here.
    EXPECT_NE(width_last, height_last);
  }
}

// Asking for the present size must build nothing: same_engine demands the very engine that was
// passed in. The combined form has to see this for both sides at once.
TEST(ScaleTZRLE, SameSizeIsTheInput) {
  for (Method m : {kNN, kOR, kAND}) {
    auto tz = [](CIP_Header& h) { tz_header(h, 10, 2); };
    Outcome o = run(tz, stream_of({{}, {}}), [&](CIP_Manager* mg, CIP_Engine* e) { return scale_width(m, mg, e, 10); });
    EXPECT_TRUE(o.same_engine);
    o = run(tz, stream_of({{}, {}}), [&](CIP_Manager* mg, CIP_Engine* e) { return scale_height(m, mg, e, 2); });
    EXPECT_TRUE(o.same_engine);
    o = run(tz, stream_of({{}, {}}), [&](CIP_Manager* mg, CIP_Engine* e) { return scale_both(m, mg, e, 10, 2); });
    EXPECT_TRUE(o.same_engine);
  }
}

TEST(ScaleTZRLE, Refusals) {
  // Indexed by Method, like the two tables below. A null input is reported under the class for the
  // method, whereas the refusals further down carry the name of an engine class shared by the
  // three methods.
  const char* const width_ops[] = {"CIP_ScaleWidthNNTZRLE::engine()", "CIP_ScaleWidthORTZRLE::engine()",
                                   "CIP_ScaleWidthANDTZRLE::engine()"};
  const char* const height_ops[] = {"CIP_ScaleHeightNNTZRLE::engine()", "CIP_ScaleHeightORTZRLE::engine()",
                                    "CIP_ScaleHeightANDTZRLE::engine()"};
  const char* const both_ops[] = {"CIP_ScaleNNTZRLE::engine()", "CIP_ScaleORTZRLE::engine()",
                                  "CIP_ScaleANDTZRLE::engine()"};
  for (Method m : {kNN, kOR, kAND}) {
    {
      // Each null case has a manager of its own, so a status left by one refusal cannot satisfy
      // the check of the next.
      cip_test::TestManager manager;
      EXPECT_EQ(scale_width(m, &manager, nullptr, 5), nullptr);
      EXPECT_STATUS(manager, 0x80800000u, width_ops[m]);
    }
    {
      cip_test::TestManager manager;
      EXPECT_EQ(scale_height(m, &manager, nullptr, 5), nullptr);
      EXPECT_STATUS(manager, 0x80800000u, height_ops[m]);
    }
    {
      cip_test::TestManager manager;
      EXPECT_EQ(scale_both(m, &manager, nullptr, 5, 5), nullptr);
      EXPECT_STATUS(manager, 0x80800000u, both_ops[m]);
    }
    // Each row calls one width or height helper with a header made by setup. The rows with a bad
    // header ask for a usable size, 5 of 10 pixels or 1 of 2 lines, so that only the header can be
    // the cause. Size 0 answers 0x80800000, a header the engines do not take 0x81000000.
    struct Case {
      bool width;
      uint64_t size;
      std::function<void(CIP_Header&)> setup;
      uint32_t code;
      const char* text;
    } cases[] = {
        {true, 0, [](CIP_Header& h) { tz_header(h, 10, 2); }, 0x80800000u, "CIP_ScaleWidthTZRLEEngine::initiate()"},
        {false, 0, [](CIP_Header& h) { tz_header(h, 10, 2); }, 0x80800000u, "CIP_ScaleHeightTZRLEEngine::initiate()"},
        {true, 5, [](CIP_Header& h) { cip_test::make_header(h, 10, 2, 1, 1); }, 0x81000000u,
         "CIP_ScaleWidthTZRLEEngine::initiate()"},
        {false, 1, [](CIP_Header& h) { cip_test::make_header(h, 10, 2, 1, 1); }, 0x81000000u,
         "CIP_ScaleHeightTZRLEEngine::initiate()"},
        {true, 5,
         [](CIP_Header& h) {
           tz_header(h, 10, 2);
           // Must follow tz_header, which fills in the accepted header. The setups below likewise
           // change it afterwards.
           h.data_type(CIP_DataType_unknown::instance());
         },
         0x81000000u, "CIP_ScaleWidthTZRLEEngine::initiate()"},
        {false, 1,
         [](CIP_Header& h) {
           tz_header(h, 10, 2);
           h.samples_per_pixel = 3;
           h.color_type(CIP_ColorType_s_rgb::instance());
         },
         0x81000000u, "CIP_ScaleHeightTZRLEEngine::initiate()"},
        {true, 5,
         [](CIP_Header& h) {
           tz_header(h, 10, 2);
           h.bits_per_sample = 8;
         },
         0x81000000u, "CIP_ScaleWidthTZRLEEngine::initiate()"},
        {true, 5, [](CIP_Header& h) { tz_header(h, 1ull << 32, 2); }, 0x81000000u,
         "CIP_ScaleWidthTZRLEEngine::initiate()"},
        // The store refuses a width of 2^32 for the height engines.
        {false, 1, [](CIP_Header& h) { tz_header(h, 1ull << 32, 2); }, 0x81000000u, "CIP_TZRLEBufferBase::initiate()"},
    };
    for (const Case& c : cases) {
      Outcome o = run(c.setup, stream_of({{}, {}}), [&](CIP_Manager* mg, CIP_Engine* e) {
        return c.width ? scale_width(m, mg, e, c.size) : scale_height(m, mg, e, c.size);
      });
      // The refusal must come while the engine is being built, before a line is pulled.
      EXPECT_FALSE(o.built);
      EXPECT_EQ(o.code, c.code) << c.text;
      EXPECT_EQ(o.text, c.text);
      EXPECT_EQ(o.leaked, 0u);
    }
  }
}

// A stream that cannot be read ends with the store's error and no endless run
// of empty lines.
TEST(ScaleTZRLE, DamagedInput) {
  std::vector<uint8_t> stream = stream_of({{{1, 2}}, {{3, 4}}});
  // Cuts off the end of the encoded stream, so the lines cannot all be read back.
  stream.erase(stream.end() - 3, stream.end());
  for (Method m : {kNN, kOR, kAND}) {
    // The header promises a million lines where the stream was made from two. An engine that took
    // a failed read for an empty line would go on producing output, which the empty-bytes check
    // below would catch.
    auto setup = [](CIP_Header& h) { tz_header(h, 10, 1000000); };
    Outcome o = run(setup, stream, [&](CIP_Manager* mg, CIP_Engine* e) { return scale_width(m, mg, e, 5); });
    EXPECT_EQ(o.code, 0x80400000u);
    EXPECT_EQ(o.text, "CIP_TZRLEBuffer::regist_runarray()");
    EXPECT_TRUE(o.bytes.empty());
    EXPECT_EQ(o.leaked, 0u);
    // One line fewer than the input, so that a real height engine is built. An equal count would
    // just return the input.
    o = run(setup, stream, [&](CIP_Manager* mg, CIP_Engine* e) { return scale_height(m, mg, e, 999999); });
    EXPECT_EQ(o.code, 0x80400000u);
    EXPECT_TRUE(o.bytes.empty());
    EXPECT_EQ(o.leaked, 0u);
  }
  // A run past the width is refused by the store too.
  Outcome o = run([](CIP_Header& h) { tz_header(h, 10, 1); }, stream_of({{{5, 11}}}),
                  [](CIP_Manager* mg, CIP_Engine* e) { return CIP_ScaleWidthNNTZRLE(mg).engine(e, 20); });
  // A width of 10 has pixels 0 to 9, so a run ending at 11 lies outside and gets the same code as
  // the shortened stream.
  EXPECT_EQ(o.code, 0x80400000u);
}

// Every allocation of a build and run may fail without a leak or a crash.
TEST(ScaleTZRLE, MemoryFailures) {
  std::vector<uint8_t> stream = stream_of(random_lines(40, 12, 5));
  for (Method m : {kNN, kOR, kAND}) {
    // fail 0 is the clean run that counts the allocations.
    uint64_t total = 0;
    // Pass 0 sets total. Each later pass makes one further allocation fail, counted from just
    // after the input engine was built, until every one counted in the clean run has had its turn.
    for (uint64_t fail = 0; fail == 0 || fail <= total; ++fail) {
      // Declared outside the inner block because the manager reports through it. It is read only
      // after the block ends, when the header, the status and the manager are gone.
      uint64_t leaked = 0;
      uint32_t code = 0;
      {
        cip_test::TestManager manager(&leaked);
        CIP_Header h(&manager);
        tz_header(h, 40, 12);
        // Built before fail_allocation is armed, so the input always exists and a failure can only
        // hit the scaling engines, the sink or the run.
        CIP_Engine* in = CIP_ReadByteArray(&manager).engine(&h, stream.data(), stream.size());
        ASSERT_NE(in, nullptr);
        uint64_t before = manager.memory_manager().allocations();
        manager.memory_manager().fail_allocation(fail);
        std::vector<uint8_t> out;
        // From 40x12 to 17x5 both sides change, so a width engine and a height engine are both
        // built and both exposed to failures.
        CIP_Engine* e = scale_both(m, &manager, in, 17, 5);
        // A null engine means the failure struck during the build and there is nothing to pull.
        // Otherwise it may strike the sink or the run.
        if (e) cip_test::pull(cip_test::TestSink(&manager).engine(e, &out));
        if (fail == 0) total = manager.memory_manager().allocations() - before;
        CIP_Status status(&manager);
        manager.terminate(status);
        code = static_cast<uint32_t>(status.code());
      }
      EXPECT_EQ(leaked, 0u) << kMethodNames[m] << " " << fail;
      if (fail > 0) {
        // Only the upper 16 bits are compared, so the lower half of the code may differ with the
        // place that failed.
        EXPECT_EQ(code & 0xFFFF0000u, 0x80010000u) << kMethodNames[m] << " " << fail;
      }
    }
    // With a total of zero the loop would have ended after the clean pass without testing a single
    // failure.
    EXPECT_GT(total, 0u);
  }
}
