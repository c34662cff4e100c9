// Margins of one colour against netpbm's pnmpad (whose PBM black is a 1 bit).
#include <gtest/gtest.h>

#include "core/appendmargin/source/cip_appendmargin.h"
#include "netpbm_check.h"

using namespace cip;
using namespace netpbm_check;

namespace {

// The field order top, bottom, left, right is the order of the brace initialisers below and of the
// arguments to CIP_AppendMargin::engine().
struct Margins {
  uint64_t top, bottom, left, right;
};

CIP_Engine* pad(CIP_Manager* m, CIP_Engine* input, Margins g, std::vector<unsigned> colour) {
  CIP_Vector<unsigned int> values(m);
  for (unsigned v : colour) values.push_back(v);
  return CIP_AppendMargin(m).engine(input, g.top, g.bottom, g.left, g.right, values);
}

TEST(Margins, EqualPnmpadForOddWidthsAndAllDepths) {
  const struct {
    uint16_t bits, samples;
    // One value per sample, in the sample's own range. The RGB row carries a fourth value, 7, to
    // show that extra values are accepted and have no effect.
    std::vector<unsigned> colour;
    const char* pnmpad_colour;
  } formats[] = {
      {1, 1, {1}, "-black"},        {1, 1, {0}, "-white"},
      {8, 1, {255}, "-white"},      {8, 1, {0}, "-black"},
      {16, 1, {65535}, "-white"},   {16, 1, {0}, "-black"},
      {8, 3, {255, 255, 255, 7}, "-white"},
  };
  // These cover all four sides, rows only above or below, and left margins that shift 1-bit pixels
  // within a byte. A left margin of 5 starts the 13-pixel image at bit 5, and one of 11 makes the
  // line exactly 24 bits.
  const Margins sizes[] = {{2, 3, 5, 1}, {0, 2, 3, 0}, {1, 0, 0, 9}, {0, 0, 11, 0}};
  for (const auto& f : formats)
    for (Margins g : sizes) {
      SCOPED_TRACE(testing::Message() << f.bits << "-bit x" << f.samples << " " << f.pnmpad_colour << " " << g.top
                                      << "/" << g.bottom << "/" << g.left << "/" << g.right);
      Image in = random_image(13, 5, f.bits, f.samples, 3);
      Outcome out = run({in}, [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) { return pad(m, e[0], g, f.colour); });
      ASSERT_EQ(out.code, 0u) << out.text;
      EXPECT_EQ(out.leaked, 0u);
      std::string cmd = std::string("pnmpad ") + f.pnmpad_colour + " -top=" + std::to_string(g.top) +
                        " -bottom=" + std::to_string(g.bottom) + " -left=" + std::to_string(g.left) +
                        " -right=" + std::to_string(g.right) + " {0}";
      Image expected = run_tool(cmd, {in});
      ASSERT_NE(expected.width, 0u);
      EXPECT_EQ(out.image, expected);
    }
}

// Black and white have equal samples, so they cannot reveal a colour whose samples are swapped or
// repeated; red can.
TEST(Margins, TakeEachSampleOfTheColour) {
  // Red on the left of an RGB image, checked by joining a red block with pamcat.
  Image in = random_image(7, 3, 8, 3, 5);
  Image red = filled(4, 3, 8, 3, 0);
  // Stepping by 3 sets just the first sample of each pixel; the others keep the 0 from filled().
  for (size_t i = 0; i < red.data.size(); i += 3) red.data[i] = 255;
  Outcome out = run({in}, [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) {
    return pad(m, e[0], {0, 0, 4, 0}, {255, 0, 0});
  });
  ASSERT_EQ(out.code, 0u) << out.text;
  EXPECT_EQ(out.image, run_tool("pamcat -lr {0} {1}", {red, in}));
}

TEST(Margins, NoneAnswersTheInputItself) {
  Image in = random_image(13, 5, 8, 1, 3);
  Outcome out = run({in}, [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) { return pad(m, e[0], {0, 0, 0, 0}, {7}); });
  EXPECT_TRUE(out.returned_input);
  EXPECT_EQ(out.image, in);
}

// The colours are one past the largest sample: 2 at 1 bit, 256 at 8 and 65536 at 16. The last two
// cases have colours that fit, so there the format is what is refused.
TEST(Margins, RefuseColoursAndFormatsThatDoNotFit) {
  const struct {
    uint16_t bits, samples;
    std::vector<unsigned> colour;
    uint32_t code;
  } cases[] = {
      {1, 1, {2}, 0x80800000},      {8, 1, {256}, 0x80800000}, {16, 1, {65536}, 0x80800000},
      {4, 1, {1}, 0x81000000},      {1, 3, {1, 1, 1}, 0x81000000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << "-bit x" << c.samples);
    Outcome out = run({random_image(5, 3, c.bits, c.samples, 1)}, [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) {
      return pad(m, e[0], {1, 1, 1, 1}, c.colour);
    });
    EXPECT_EQ(out.code, c.code);
    EXPECT_EQ(out.text, "CIP_AppendMargin::engine()");
    EXPECT_EQ(out.leaked, 0u);
  }
  cip_test::TestManager manager;
  CIP_Header header(&manager);
  cip_test::make_header(header, 5, 3, 16, 1);
  // Depth, sample count and the colour 0 are all acceptable here, which leaves the signed data
  // type as the only ground for refusal.
  header.data_type(CIP_DataType_s_integer::instance());
  EXPECT_EQ(pad(&manager, cip_test::TestGenerate(&manager).engine(&header), {1, 1, 1, 1}, {0}), nullptr);
  EXPECT_STATUS(manager, 0x81000000u, "CIP_AppendMargin::engine()");
}

// Two values are given for three samples. Which stage refuses is left open: the test asks only for
// an error status, no image and no leak.
TEST(Margins, TooFewColourValuesAreRefusedFurtherDown) {
  Outcome out = run({random_image(5, 3, 8, 3, 1)}, [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) {
    return pad(m, e[0], {0, 0, 1, 0}, {255, 0});
  });
  EXPECT_TRUE(cip_is_error(static_cast<CIP_StatusCode>(out.code)));
  EXPECT_EQ(out.image.width, 0u);
  EXPECT_EQ(out.leaked, 0u);
}

}  // namespace
