// The colour expansion of 1-bit planes: netpbm's ppmchange as the reference,
// the defaults per input colour type, the wide and four-channel forms.
#include <gtest/gtest.h>

#include "core/convert1to8xnbits/cip_convert1to8xnbitscolor.h"
#include "viewer_check.h"

using namespace cip;
using namespace viewer_check;
using netpbm_check::random_image;
using netpbm_check::run_tool;

namespace {

// Passed for both colours to ask for the defaults.
std::vector<unsigned int> no_color;

// Expands in with the given target and colours (empty: the defaults).
Result expand(const Input& in, uint16_t bits, const CIP_ColorType* type, const std::vector<unsigned int>& c0,
              const std::vector<unsigned int>& c1) {
  // c0 is the colour for 0 bits and c1 the one for 1 bits. The two vectors end with the lambda, so
  // the engine it returns must not depend on them afterwards.
  return run({in}, [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) {
    CIP_Vector<unsigned int> v0(m), v1(m);
    for (unsigned int v : c0) v0.push_back(v);
    for (unsigned int v : c1) v1.push_back(v);
    return CIP_Convert1To8xNBitsColor(m).engine(e[0], bits, type, v0, v1);
  });
}

// The colour of pixel x of line y of an 8- or 16-bit expanded image.
std::vector<unsigned int> pixel(const Image& im, uint64_t x, uint64_t y) {
  // Values are widened to unsigned int so that 8-bit and 16-bit pixels compare with the same
  // colour lists.
  std::vector<unsigned int> v;
  const uint64_t base = y * im.line_bytes() / (im.bits / 8) + x * im.samples;
  for (uint64_t k = 0; k < im.samples; ++k)
    v.push_back(im.bits == 8 ? im.data[y * im.line_bytes() + x * im.samples + k] : sample16(im, base + k));
  return v;
}

bool bit(const Image& im, uint64_t x, uint64_t y) {
  // The leftmost pixel is the top bit: x = 9 is in the line's second byte, shifted down by 6.
  return (im.data[y * im.line_bytes() + x / 8] >> (7 - x % 8)) & 1;
}

TEST(Convert1To8xNBitsColor, RedOnWhiteEqualsPpmchangeOfThePBM) {
  // PBM stores 1 as black, the library's gray_reverse too: the page's 1 bits
  // become red, its 0 bits white.
  for (uint64_t width : {1, 2, 3, 4, 5, 6, 7, 8, 9, 17, 70}) {
    // Widths 1 to 9 give each possible count of pixels in the last input byte, and 17 and 70 add
    // lines of several bytes.
    SCOPED_TRACE(testing::Message() << "width " << width);
    Image in = random_image(width, 4, 1, 1, static_cast<uint32_t>(width), true);
    // The 0 bits get white and the 1 bits red, the order in which the engine takes its two
    // colours.
    Result out = expand({in, CIP_DataType_u_integer::instance(), CIP_ColorType_gray_reverse::instance()}, 8,
                        CIP_ColorType_s_rgb::instance(), {255, 255, 255}, {255, 0, 0});
    ASSERT_EQ(out.code, 0u) << out.text;
    EXPECT_EQ(out.leaked, 0u);
    EXPECT_EQ(out.color, CIP_ColorType_s_rgb::instance());
    // ppmtoppm turns the PBM into a PPM, and ppmchange then replaces its black pixels with red and
    // leaves the white ones. The bits go out uninverted because 1 means black on both sides here.
    Image expected = run_tool("ppmtoppm < {0} | ppmchange black red", {in});
    ASSERT_NE(expected.width, 0u);
    EXPECT_EQ(out.image, expected);
  }
}

// With no colours given, the input's colour type decides which bit is white: 1 for gray, 0 for
// gray_reverse. White is full value in RGB but no ink in CMYK, and black in CMYK is the fourth
// channel alone, {0, 0, 0, 255} at 8 bits. At 16 bits the full value is 65535.
TEST(Convert1To8xNBitsColor, DefaultsKeepTheInputsMeaning) {
  const struct {
    const CIP_ColorType* input;
    uint16_t bits;
    const CIP_ColorType* target;
    std::vector<unsigned int> zero, one;
  } cases[] = {
      {CIP_ColorType_gray::instance(), 8, CIP_ColorType_s_rgb::instance(), {0, 0, 0}, {255, 255, 255}},
      {CIP_ColorType_gray_reverse::instance(), 8, CIP_ColorType_s_rgb::instance(), {255, 255, 255}, {0, 0, 0}},
      {CIP_ColorType_gray::instance(), 16, CIP_ColorType_s_rgb::instance(), {0, 0, 0}, {65535, 65535, 65535}},
      {CIP_ColorType_gray_reverse::instance(), 16, CIP_ColorType_s_rgb::instance(), {65535, 65535, 65535}, {0, 0, 0}},
      {CIP_ColorType_gray::instance(), 8, CIP_ColorType_cmyk::instance(), {0, 0, 0, 255}, {0, 0, 0, 0}},
      {CIP_ColorType_gray_reverse::instance(), 16, CIP_ColorType_cmyk::instance(), {0, 0, 0, 0}, {0, 0, 0, 65535}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.input->name() << " to " << c.target->name() << " " << c.bits);
    Image in = random_image(13, 3, 1, 1, 4);
    Result out = expand({in, CIP_DataType_u_integer::instance(), c.input}, c.bits, c.target, no_color, no_color);
    ASSERT_EQ(out.code, 0u) << out.text;
    // pixel() takes its layout from the image's own samples and bits, so both are settled before
    // any pixel is read.
    ASSERT_EQ(out.image.samples, c.target->channels());
    ASSERT_EQ(out.image.bits, c.bits);
    for (uint64_t y = 0; y < 3; ++y)
      for (uint64_t x = 0; x < 13; ++x) ASSERT_EQ(pixel(out.image, x, y), bit(in, x, y) ? c.one : c.zero);
  }
}

TEST(Convert1To8xNBitsColor, GivenColoursAllForms) {
  // The fourth value of a colour is ignored for three channels; 16-bit
  // samples take values above 255.
  const struct {
    uint16_t bits;
    const CIP_ColorType* target;
    // zero and one are what the engine is given, want_zero and want_one what a pixel must hold.
    // They differ where a value is dropped: {1, 2, 3, 99} has to come out as {1, 2, 3}.
    std::vector<unsigned int> zero, one, want_zero, want_one;
  } cases[] = {
      {8, CIP_ColorType_s_rgb::instance(), {1, 2, 3, 99}, {4, 5, 6}, {1, 2, 3}, {4, 5, 6}},
      {16, CIP_ColorType_s_rgb::instance(), {256, 1000, 65535}, {7, 8, 9}, {256, 1000, 65535}, {7, 8, 9}},
      {8, CIP_ColorType_cmyk::instance(), {1, 2, 3, 4}, {5, 6, 7, 8}, {1, 2, 3, 4}, {5, 6, 7, 8}},
      {16, CIP_ColorType_cmyk::instance(), {1, 2, 3, 40000}, {5, 6, 7, 8}, {1, 2, 3, 40000}, {5, 6, 7, 8}},
  };
  for (const auto& c : cases)
    for (uint64_t width : {1, 7, 8, 9, 17}) {
      // Widths 7, 8 and 9 lie on both sides of a full input byte, and 17 leaves one pixel in a
      // third byte.
      SCOPED_TRACE(testing::Message() << c.bits << "-bit " << c.target->name() << " width " << width);
      Image in = random_image(width, 2, 1, 1, static_cast<uint32_t>(width), true);
      Result out = expand({in}, c.bits, c.target, c.zero, c.one);
      ASSERT_EQ(out.code, 0u) << out.text;
      // The size is checked first because pixel() indexes the data without a bounds check of its
      // own.
      ASSERT_EQ(out.image.data.size(), out.image.line_bytes() * 2);
      for (uint64_t y = 0; y < 2; ++y)
        for (uint64_t x = 0; x < width; ++x) ASSERT_EQ(pixel(out.image, x, y), bit(in, x, y) ? c.want_one : c.want_zero);
    }
  // Byte 0x80: one red pixel, then seven white.
  Result red = expand({Image{8, 1, 1, 1, {0x80}}}, 8, CIP_ColorType_s_rgb::instance(), {255, 255, 255}, {255, 0, 0});
  // The top bit of 0x80 is the leftmost pixel, so red comes first. With seven white pixels after
  // it the line is 24 bytes, and comparing the whole data also catches bytes too many or too few.
  std::vector<uint8_t> want = {255, 0, 0};
  for (int i = 0; i < 7; ++i) want.insert(want.end(), {255, 255, 255});
  EXPECT_EQ(red.image.data, want);
}

// Refusals come from two places. engine() itself reports a missing input or target, an unsupported
// depth and an unsupported target colour type. The initiate() step reports an input of the wrong
// depth, sample count or data type, and colours that do not fit.
TEST(Convert1To8xNBitsColor, FailureTable) {
  const char* op = "CIP_Convert1To8xNBitsColor::engine()";
  const char* base = "CIP_Convert1To8BitsEngine<N, T>::initiate()";
  const struct {
    // Tells a missing engine apart from a row with an input: when set, input is left out of the
    // run and the call gets a null pointer.
    bool null_input;
    Input input;
    uint16_t bits;
    const CIP_ColorType* target;
    // Only the colour of the 0 bits is varied. {1, 2} is too short for three channels, and 256 and
    // 65536 are one above the largest 8-bit and 16-bit sample. The value 256 is refused for its
    // depth alone, since the test above has it accepted at 16 bits.
    std::vector<unsigned int> zero;
    Report report;
  } cases[] = {
      {true, {}, 8, CIP_ColorType_s_rgb::instance(), {}, {0x80800000, op, "cip_convert1to8xnbitscolor", 47}},
      {false, {random_image(4, 1, 1, 1, 1)}, 8, nullptr, {}, {0x80800000, op, "cip_convert1to8xnbitscolor", 47}},
      {false, {random_image(4, 1, 1, 1, 1)}, 12, CIP_ColorType_s_rgb::instance(), {},
       {0x80800000, op, "cip_convert1to8xnbitscolor", 82}},
      {false, {random_image(4, 1, 1, 1, 1)}, 1, CIP_ColorType_cmyk::instance(), {},
       {0x80800000, op, "cip_convert1to8xnbitscolor", 110}},
      {false, {random_image(4, 1, 1, 1, 1)}, 8, CIP_ColorType_gray::instance(), {},
       {0x80800000, op, "cip_convert1to8xnbitscolor", 115}},
      {false, {random_image(4, 1, 8, 1, 1)}, 8, CIP_ColorType_s_rgb::instance(), {},
       {0x81000000, base, "cip_convert1to8bitsengine", 252}},
      {false, {random_image(4, 1, 1, 2, 1)}, 8, CIP_ColorType_s_rgb::instance(), {},
       {0x81000000, base, "cip_convert1to8bitsengine", 252}},
      {false, {random_image(4, 1, 1, 1, 1), CIP_DataType_unknown::instance()}, 8, CIP_ColorType_s_rgb::instance(),
       {}, {0x81000000, base, "cip_convert1to8bitsengine", 252}},
      {false, {random_image(4, 1, 1, 1, 1)}, 8, CIP_ColorType_s_rgb::instance(), {1, 2},
       {0x80800000, base, "cip_convert1to8bitsengine", 259}},
      {false, {random_image(4, 1, 1, 1, 1)}, 8, CIP_ColorType_s_rgb::instance(), {256, 0, 0},
       {0x80800000, base, "cip_convert1to8bitsengine", 259}},
      {false, {random_image(4, 1, 1, 1, 1)}, 16, CIP_ColorType_s_rgb::instance(), {65536, 0, 0},
       {0x80800000, base, "cip_convert1to8bitsengine", 259}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.report.text << " " << c.report.line);
    std::vector<Input> inputs;
    if (!c.null_input) inputs.push_back(c.input);
    Result out = run(inputs, [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) {
      // v1 stays empty, which asks for the default, so a refused colour can only be the one in v0.
      CIP_Vector<unsigned int> v0(m), v1(m);
      for (unsigned int v : c.zero) v0.push_back(v);
      return CIP_Convert1To8xNBitsColor(m).engine(e.empty() ? nullptr : e[0], c.bits, c.target, v0, v1);
    });
    expect_report(out, c.report);
    // A refused call must leave nothing behind either, including when the refusal comes as late as
    // initiate().
    EXPECT_EQ(out.leaked, 0u);
  }
}

}  // namespace
