// Joining images side by side and top to bottom, against netpbm's pamcat.
#include <gtest/gtest.h>

#include "core/align/source/cip_alignx.h"
#include "core/align/source/cip_aligny.h"
#include "netpbm_check.h"

using namespace cip;
using namespace netpbm_check;

namespace {

// The engine pointers go into a CIP_Vector in the order given, and that order is the order on the
// page. Nothing is filtered here: an empty list gives an empty vector and a null entry stays null,
// which the tests for refused inputs rely on.
CIP_Engine* join(CIP_Manager* m, std::vector<CIP_Engine*>& in, bool side_by_side) {
  CIP_Vector<CIP_Engine*> v(m);
  for (CIP_Engine* e : in) v.push_back(e);
  return side_by_side ? CIP_AlignX(m).engine(v) : CIP_AlignY(m).engine(v);
}

struct Format {
  uint16_t bits, samples;
};
const Format kFormats[] = {{1, 1}, {8, 1}, {16, 1}, {8, 3}, {16, 3}};

TEST(Join, EqualsPamcatForOddWidthsAndAllDepths) {
  const struct {
    bool side_by_side;
    // Widths are chosen so that joins fall inside a byte at 1 bit. In the second case the inputs
    // start at bits 0, 13, 21 and 22 of a line of 13 + 8 + 1 + 7 = 29 pixels.
    std::vector<std::pair<uint64_t, uint64_t>> sizes;  // width, height of each input
    const char* pamcat;
  } cases[] = {
      {true, {{3, 5}, {6, 5}}, "pamcat -lr {0} {1}"},
      {true, {{13, 4}, {8, 4}, {1, 4}, {7, 4}}, "pamcat -lr {0} {1} {2} {3}"},
      {false, {{13, 3}, {13, 5}, {13, 2}}, "pamcat -tb {0} {1} {2}"},
      {false, {{1, 2}, {1, 1}}, "pamcat -tb {0} {1}"},
  };
  for (Format f : kFormats)
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << f.bits << "-bit x" << f.samples << " " << c.pamcat);
      std::vector<Image> in;
      // Each input has its own seed (40, 41, ...), so inputs placed in the wrong order do not pass
      // as equal.
      for (size_t i = 0; i < c.sizes.size(); ++i)
        in.push_back(random_image(c.sizes[i].first, c.sizes[i].second, f.bits, f.samples, 40u + i, true));
      Outcome out = run(in, [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) { return join(m, e, c.side_by_side); });
      ASSERT_EQ(out.code, 0u) << out.text;
      EXPECT_EQ(out.leaked, 0u);
      Image expected = run_tool(c.pamcat, in);
      // A zero width is ruled out first, so that an empty tool result can never count as a match.
      ASSERT_NE(expected.width, 0u);
      EXPECT_EQ(out.image, expected);
    }
}

// With nothing to join, both directions hand back the input engine itself instead of wrapping it.
TEST(Join, SingleInputAnswersItself) {
  Image in = random_image(5, 3, 8, 1, 1);
  for (bool side_by_side : {true, false}) {
    Outcome out = run({in}, [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) { return join(m, e, side_by_side); });
    EXPECT_TRUE(out.returned_input);
    EXPECT_EQ(out.image, in);
  }
}

TEST(Join, RefusesInputsThatDoNotFit) {
  const struct {
    bool side_by_side;
    Image a, b;
    uint32_t code;
    // The text tells which stage refused. Side by side needs equal heights and stacking needs
    // equal widths, each checked by its own engine, while differing depths or sample counts are
    // caught in the shared CIP_AlignEngine. Two matching 4-bit inputs are refused as well: in
    // CIP_AlignEngine when stacked, but under CIP_AlignX::engine() when side by side.
    const char* text;
  } cases[] = {
      {false, random_image(5, 3, 8, 1, 1), random_image(6, 3, 8, 1, 2), 0x81000000, "CIP_AlignYEngine::initiate()"},
      {true, random_image(5, 3, 1, 1, 1), random_image(5, 4, 1, 1, 2), 0x81000000, "CIP_AlignXEngine::initiate()"},
      {true, random_image(5, 3, 8, 1, 1), random_image(5, 4, 8, 1, 2), 0x81000000, "CIP_AlignXEngine::initiate()"},
      {true, random_image(5, 3, 8, 1, 1), random_image(5, 3, 16, 1, 2), 0x81000000, "CIP_AlignEngine::initiate()"},
      {false, random_image(5, 3, 8, 3, 1), random_image(5, 3, 8, 1, 2), 0x81000000, "CIP_AlignEngine::initiate()"},
      {false, random_image(5, 3, 4, 1, 1), random_image(5, 3, 4, 1, 2), 0x81000000, "CIP_AlignEngine::initiate()"},
      {true, random_image(5, 3, 4, 1, 1), random_image(5, 3, 4, 1, 2), 0x81000000, "CIP_AlignX::engine()"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Outcome out = run({c.a, c.b}, [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) { return join(m, e, c.side_by_side); });
    EXPECT_EQ(out.code, c.code);
    EXPECT_EQ(out.text, c.text);
    EXPECT_EQ(out.leaked, 0u);
  }
}

TEST(Join, RefusesEmptyAndNullInputs) {
  Image in = random_image(5, 3, 8, 1, 1);
  for (bool side_by_side : {true, false}) {
    const char* text = side_by_side ? "CIP_AlignX::engine()" : "CIP_AlignY::engine()";
    Outcome empty = run({}, [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) { return join(m, e, side_by_side); });
    EXPECT_EQ(empty.code, 0x80800000u);
    EXPECT_EQ(empty.text, text);
    Outcome with_null = run({in, in}, [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) {
      // The null lands between two valid inputs, so a check of just the first or last entry would
      // not find it.
      e.insert(e.begin() + 1, nullptr);
      return join(m, e, side_by_side);
    });
    EXPECT_EQ(with_null.code, 0x80800000u);
    EXPECT_EQ(with_null.text, text);
    EXPECT_EQ(with_null.leaked, 0u);
  }
}

}  // namespace
