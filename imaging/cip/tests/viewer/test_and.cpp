// AND of two images and with a constant, against netpbm's pamarith -and.
#include <gtest/gtest.h>

#include "core/operation/cip_and.h"
#include "core/operation/cip_oppixelsunmasked.h"
#include "viewer_check.h"

using namespace cip;
using namespace viewer_check;
using netpbm_check::filled;
using netpbm_check::random_image;
using netpbm_check::run_tool;

namespace {

// The overlay laid at (x, y) into an image of the base's size that is all ones
// elsewhere, so that ANDing it changes only the covered area.
Image placed(const Image& base, const Image& overlay, int64_t x, int64_t y) {
  // All ones is the value that AND leaves alone, so base pixels outside the overlay come through
  // the reference unchanged.
  Image out = filled(base.width, base.height, base.bits, base.samples, 0xFFFFFFFF);
  const uint64_t spp = base.samples;
  for (int64_t oy = 0; oy < static_cast<int64_t>(overlay.height); ++oy)
    for (int64_t ox = 0; ox < static_cast<int64_t>(overlay.width); ++ox) {
      // With a negative offset the first overlay pixels fall outside the base. At (-3, -2) overlay
      // pixel (3, 2) is the one that lands on base pixel (0, 0).
      const int64_t bx = x + ox, by = y + oy;
      if (bx < 0 || by < 0 || bx >= static_cast<int64_t>(base.width) || by >= static_cast<int64_t>(base.height))
        continue;
      for (uint64_t k = 0; k < spp; ++k) {
        // Pixels sit with the leftmost in the top bit, so an overlay bit has to move when x is not
        // a multiple of 8. At x = 3 overlay pixel 0 goes from mask 0x80 to mask 0x10. Since out
        // starts as ones, it is the clearing branch that changes it.
        if (base.bits == 1) {
          const bool v = (overlay.data[oy * overlay.line_bytes() + ox / 8] >> (7 - ox % 8)) & 1;
          uint8_t& b = out.data[by * out.line_bytes() + bx / 8];
          b = static_cast<uint8_t>(v ? b | (0x80 >> (bx % 8)) : b & ~(0x80 >> (bx % 8)));
        } else {
          // Samples are copied byte by byte, so 16-bit samples keep the byte order they have in
          // memory.
          const uint64_t size = base.bits / 8;
          for (uint64_t i = 0; i < size; ++i)
            out.data[by * out.line_bytes() + (bx * spp + k) * size + i] =
                overlay.data[oy * overlay.line_bytes() + (ox * spp + k) * size + i];
        }
      }
    }
  return netpbm_check::clean_pad(out);
}

// netpbm ANDs samples; in a PBM a white pixel is the sample 1, so the
// library's bits go to the files inverted and come back inverted.
Image inverted(Image im) {
  // The flip also turns the unused bits at the end of a line, three of them for 21 pixels, so the
  // padding is put right again afterwards.
  for (auto& b : im.data) b = static_cast<uint8_t>(~b);
  return netpbm_check::clean_pad(im);
}

// The expected result comes from pamarith, with the overlay first brought to the base's size. For
// 1-bit images the inversion matters: bits 1 and 0 sent as they are would be read as samples 0 and
// 1, ANDed to 0 and written back as bit 1, which is an OR of the library's bits.
Image reference(const Image& base, const Image& overlay, int64_t x, int64_t y) {
  Image cover = placed(base, overlay, x, y);
  if (base.bits != 1) return run_tool("pamarith -and {0} {1}", {base, cover});
  return inverted(run_tool("pamarith -and {0} {1}", {inverted(base), inverted(cover)}));
}

// Needs two engines in e: the first is the base, the second the overlay placed at (x, y).
CIP_Engine* and_at(CIP_Manager* m, std::vector<CIP_Engine*>& e, int64_t x, int64_t y) {
  return CIP_And(m).engine(e[0], e[1], x, y);
}

TEST(And, TwoImagesEqualPamarithAtEveryPlacement) {
  const struct {
    uint16_t bits, samples;
  } formats[] = {{1, 1}, {8, 1}, {16, 1}, {8, 3}, {16, 3}};
  // The base is 21 by 9. The placements cover it exactly, lie inside it, hang over its edges and
  // exceed it on both axes. (13, 3) with width 8 ends exactly at the right edge, and (-1, -1) with
  // 2x2 leaves a single pixel of overlap.
  const struct {
    int64_t x, y;
    uint64_t w, h;
  } placements[] = {
      {0, 0, 21, 9},  {3, 2, 8, 4},    {5, 1, 11, 3},  {-3, -2, 9, 6}, {-7, 4, 13, 9},
      {14, 5, 12, 9}, {0, 0, 30, 12},  {9, 0, 1, 1},   {13, 3, 8, 2},  {-1, -1, 2, 2},
  };
  for (auto f : formats)
    for (auto p : placements) {
      SCOPED_TRACE(testing::Message() << f.bits << "-bit x" << f.samples << " at " << p.x << "," << p.y << " "
                                      << p.w << "x" << p.h);
      Image base = random_image(21, 9, f.bits, f.samples, 5);
      Image overlay = random_image(p.w, p.h, f.bits, f.samples, 6);
      Result out = run({base, overlay}, [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) { return and_at(m, e, p.x, p.y); });
      ASSERT_EQ(out.code, 0u) << out.text;
      EXPECT_EQ(out.leaked, 0u);
      Image expected = reference(base, overlay, p.x, p.y);
      // A reference of width 0 has no pixels to compare with, so the test stops before the
      // comparison.
      ASSERT_NE(expected.width, 0u);
      // The 1-bit reference has been through clean_pad in inverted(), so the engine's output gets
      // the same treatment and its padding bits do not decide the result.
      EXPECT_EQ(netpbm_check::clean_pad(out.image), expected);
    }
}

TEST(And, OverlayOutsideGivesTheBase) {
  // The first four offsets just miss the 21x9 base: 21 and 9 are the first column and row past it,
  // and an 8x5 overlay at -8 or -5 ends at column or row -1. INT64_MIN is the extreme whose
  // negation does not fit in int64_t.
  const struct {
    int64_t x, y;
  } outside[] = {{21, 0}, {0, 9}, {-8, 0}, {0, -5}, {100, 100}, {INT64_MIN, 0}};
  for (auto p : outside) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    Image base = random_image(21, 9, 8, 1, 5);
    Result out = run({base, random_image(8, 5, 8, 1, 6)},
                     [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) { return and_at(m, e, p.x, p.y); });
    EXPECT_EQ(out.code, 0u) << out.text;
    // Without overlap there is nothing to compute, and the base engine itself is expected back
    // instead of a new one around it.
    EXPECT_TRUE(out.returned_input);
    EXPECT_EQ(out.image, base);
  }
}

TEST(And, OneBitShiftedOverlayTouchesOnlyItsColumns) {
  Result out = run({Image{16, 1, 1, 1, {0xFF, 0xFF}}, Image{8, 1, 1, 1, {0x00}}},
                   [](CIP_Manager* m, std::vector<CIP_Engine*>& e) { return and_at(m, e, 3, 0); });
  ASSERT_EQ(out.code, 0u);
  // Eight zero pixels at x = 3 clear columns 3 to 10. The first byte keeps its top three bits,
  // 0xE0, and the second its low five, 0x1F.
  EXPECT_EQ(out.image.data, (std::vector<uint8_t>{0xE0, 0x1F}));
}

TEST(And, ConstantOnAFlatImage) {
  const struct {
    uint16_t bits, samples;
    // The constant applies to each sample: 0xB7 & 0x3C gives 0x34. In 0xBEEF & 0x0FF0 = 0x0EE0 the
    // two bytes of the constant differ, so using it with its bytes swapped would give 0xB00F and
    // show up.
    uint32_t value, constant;
  } cases[] = {{8, 1, 0xB7, 0x3C}, {8, 3, 0xFF, 0x81}, {16, 1, 0xBEEF, 0x0FF0}, {16, 3, 0x1234, 0xFF00},
               {8, 4, 0x55, 0x00}, {16, 1, 0xFFFF, 0x00FF}};
  for (auto c : cases)
    for (uint64_t width : {1, 3, 4, 7, 13}) {
      SCOPED_TRACE(testing::Message() << c.bits << "-bit x" << c.samples << " width " << width);
      Image in = filled(width, 3, c.bits, c.samples, c.value);
      Result out = run({in}, [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) { return CIP_And(m).engine(e[0], c.constant); });
      ASSERT_EQ(out.code, 0u) << out.text;
      EXPECT_EQ(out.image, filled(width, 3, c.bits, c.samples, c.value & c.constant));
      // The four-sample case rests on the computed comparison above alone.
      if (c.samples != 4) {
        // pamarith wants two images: the constant as a flat one.
        Image expected = run_tool("pamarith -and {0} {1}", {in, filled(width, 3, c.bits, c.samples, c.constant)});
        EXPECT_EQ(out.image, expected);
      }
    }
}

// ANDing with the sample's full range changes nothing, so the input engine is expected back. This
// holds for signed samples too, although the failure table has the same signed 8-bit input refused
// with the constant 7: the shortcut has to come before the check of the data type.
TEST(And, ConstantOfAllOnesReturnsAnyInput) {
  const struct {
    Input input;
    uint32_t constant;
  } cases[] = {{{random_image(5, 2, 8, 1, 1)}, 255},
               {{random_image(5, 2, 16, 3, 1)}, 65535},
               {{random_image(5, 2, 8, 1, 1), CIP_DataType_s_integer::instance()}, 255}};
  for (const auto& c : cases) {
    Result out = run({c.input}, [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) { return CIP_And(m).engine(e[0], c.constant); });
    EXPECT_EQ(out.code, 0u);
    EXPECT_TRUE(out.returned_input);
  }
}

TEST(And, FailureTable) {
  // The rows that use this text share their code as well and differ in the line alone, which tells
  // the refused combinations of depth and data type apart.
  const char* front = "CIP_OpPixelsUnMasked<OPBin, DataType>::create_engine()";
  const struct {
    // A row with too few inputs stands for a null engine: none at all for the constant form, one
    // for the two-image form.
    std::vector<Input> inputs;
    int form;  // 0 two images, 1 constant, 2 two images and a mask
    // Read by form 1 alone. 256 and 65536 are the first values that no longer fit an 8-bit and a
    // 16-bit sample.
    uint32_t constant;
    Report report;
  } cases[] = {
      {{}, 1, 1, {0x80800000, "CIP_OpConstLogical::engine()", "cip_opconstlogical", 41}},
      {{{random_image(4, 1, 8, 1, 1)}}, 1, 256, {0x80800000, "CIP_OpConstLogical::engine()", "cip_opconstlogical", 92}},
      {{{random_image(4, 1, 16, 1, 1)}}, 1, 65536, {0x80800000, "CIP_OpConstLogical::engine()", "cip_opconstlogical", 92}},
      {{{random_image(4, 1, 8, 1, 1), CIP_DataType_s_integer::instance()}}, 1, 7,
       {0x81000000, "CIP_OpConstEngine::initiate()", "cip_opconstengine", 62}},
      {{{random_image(4, 1, 1, 1, 1)}}, 1, 1, {0x81000000, "CIP_OpConstEngine::initiate()", "cip_opconstengine", 62}},
      {{{random_image(4, 1, 32, 1, 1)}}, 1, 1, {0x81000000, "CIP_OpConstEngine::initiate()", "cip_opconstengine", 62}},
      {{{random_image(4, 1, 8, 1, 1)}}, 0, 0, {0x80800000, "CIP_OpPixels<OPBin>::engine()", nullptr, 134}},
      {{{random_image(4, 1, 8, 1, 1), CIP_DataType_s_integer::instance()},
        {random_image(4, 1, 8, 1, 1), CIP_DataType_s_integer::instance()}},
       0, 0, {0x81000000, front, nullptr, 96}},
      {{{random_image(4, 1, 16, 1, 1), CIP_DataType_s_integer::instance()},
        {random_image(4, 1, 16, 1, 1), CIP_DataType_s_integer::instance()}},
       0, 0, {0x81000000, front, nullptr, 121}},
      {{{random_image(4, 1, 32, 1, 1)}, {random_image(4, 1, 32, 1, 1)}}, 0, 0, {0x81000000, front, nullptr, 146}},
      {{{random_image(4, 1, 64, 1, 1), CIP_DataType_floating::instance()},
        {random_image(4, 1, 64, 1, 1), CIP_DataType_floating::instance()}},
       0, 0, {0x81000000, front, nullptr, 200}},
      {{{random_image(4, 1, 4, 1, 1)}, {random_image(4, 1, 4, 1, 1)}}, 0, 0, {0x81000000, front, nullptr, 207}},
      {{{random_image(4, 1, 1, 2, 1)}, {random_image(4, 1, 1, 2, 1)}}, 0, 0,
       {0x81000000, "CIP_OpPixels1Engine::initiate()", nullptr, 74}},
      {{{random_image(4, 1, 8, 1, 1)}, {random_image(4, 1, 8, 3, 1)}}, 0, 0,
       {0x81000000, "CIP_OpPixelsEngine::initiate()", nullptr, 0}},
      {{{random_image(4, 1, 8, 1, 1)}, {random_image(4, 1, 8, 1, 1)}, {random_image(4, 1, 8, 1, 1)}}, 2, 0,
       {0x80800000, "CIP_OpPixels8xNBits::engine()", nullptr, 131}},
      {{{random_image(4, 1, 1, 1, 1)}, {random_image(4, 1, 1, 1, 1)}, {random_image(4, 1, 1, 1, 1)}}, 2, 0,
       {0x80800000, "CIP_OpPixels1::engine()", nullptr, 58}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.report.text << " " << c.report.line);
    Result out = run(c.inputs, [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) -> CIP_Engine* {
      if (c.form == 1) return CIP_And(m).engine(e.empty() ? nullptr : e[0], c.constant);
      // The mask form is called on the pixel operator directly. It reads three engines without
      // checking the count, so a row of form 2 must list three inputs.
      if (c.form == 2) return CIP_OpPixelsUnMasked<CIP_PixelOperator::And>(m).engine(e[0], e[1], e[2], 0, 0);
      // The first engine is taken unchecked here, so a row of form 0 needs at least one input.
      return CIP_And(m).engine(e[0], e.size() > 1 ? e[1] : nullptr, 0, 0);
    });
    expect_report(out, c.report);
    EXPECT_EQ(out.leaked, 0u);
  }
}

}  // namespace
