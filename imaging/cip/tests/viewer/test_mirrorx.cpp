// The left-right mirror against netpbm's pamflip -lr, and its refusals.
#include <gtest/gtest.h>

#include "core/mirror/source/cip_mirrorx.h"
#include "core/mirror/source/cip_mirrorx1bit.h"
#include "core/mirror/source/cip_mirrorx8xnbits.h"
#include "viewer_check.h"

using namespace cip;
using namespace viewer_check;
using netpbm_check::random_image;
using netpbm_check::run_tool;

namespace {

CIP_Engine* mirror(CIP_Manager* m, std::vector<CIP_Engine*>& e) { return CIP_MirrorX(m).engine(e[0]); }

TEST(MirrorX, EqualsPamflipAtWidthsOneToSeventeen) {
  const struct {
    uint16_t bits, samples;
  } formats[] = {{1, 1}, {8, 1}, {16, 1}, {8, 3}, {16, 3}};
  for (auto f : formats)
    for (uint64_t width = 1; width <= 17; ++width) {
      SCOPED_TRACE(testing::Message() << f.bits << "-bit x" << f.samples << " width " << width);
      // Random pad bits: the mirror must not carry them into the picture.
      Image in = random_image(width, 3, f.bits, f.samples, static_cast<uint32_t>(width), f.bits == 1);
      Result out = run({in}, mirror);
      ASSERT_EQ(out.code, 0u) << out.text;
      EXPECT_EQ(out.leaked, 0u);
      EXPECT_EQ(out.returned_input, width == 1);
      Image expected = run_tool("pamflip -lr {0}", {in});
      ASSERT_NE(expected.width, 0u);
      if (width == 1) continue;  // the input itself, pad bits included
      EXPECT_EQ(out.image, expected);
    }
}

// A line of 8-bit samples in, its mirror out, for the other sample types.
TEST(MirrorX, OtherSampleTypesKeepChannelOrder) {
  const struct {
    const CIP_DataType* type;
    uint16_t bits;
  } cases[] = {{CIP_DataType_u_integer::instance(), 32}, {CIP_DataType_s_integer::instance(), 8},
               {CIP_DataType_s_integer::instance(), 16}, {CIP_DataType_s_integer::instance(), 32},
               {CIP_DataType_floating::instance(), 32},  {CIP_DataType_floating::instance(), 64}};
  for (auto c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << " bits");
    Input in{random_image(5, 2, c.bits, 3, c.bits), c.type};
    Result out = run({in}, mirror);
    ASSERT_EQ(out.code, 0u) << out.text;
    const uint64_t pixel = 3 * c.bits / 8, line = 5 * pixel;
    for (uint64_t y = 0; y < 2; ++y)
      for (uint64_t x = 0; x < 5; ++x)
        for (uint64_t b = 0; b < pixel; ++b)
          ASSERT_EQ(out.image.data[y * line + x * pixel + b], in.image.data[y * line + (4 - x) * pixel + b]);
  }
}

TEST(MirrorX, OneBitEdges) {
  // Width 10: a0..a9 become a9..a0 and six zero bits.
  Image in{10, 1, 1, 1, {0xC0, 0x40 | 0x3F}};  // bits 1100000001 with dirty pad
  Result out = run({in}, mirror);
  ASSERT_EQ(out.code, 0u);
  EXPECT_EQ(out.image.data, (std::vector<uint8_t>{0x80, 0xC0}));
  // Width 8: one byte, reversed.
  Result eight = run({Image{8, 1, 1, 1, {0x01}}}, mirror);
  EXPECT_EQ(eight.image.data, std::vector<uint8_t>{0x80});
}

TEST(MirrorX, FailureTable) {
  const struct {
    Input input;
    bool null_input;
    int op;  // 0 CIP_MirrorX, 1 the 1-bit operation, 2 the 8xN operation
    Report report;
  } cases[] = {
      {{}, true, 0, {0x80800000, "CIP_MirrorX::engine()", "cip_mirrorx", 46}},
      {{}, true, 1, {0x80800000, "CIP_MirrorX1Bit::engine()", "cip_mirrorx1bit", 50}},
      {{}, true, 2, {0x80800000, "CIP_MirrorX8xNBits::engine()", "cip_mirrorx8xnbits", 50}},
      // Signed and floating samples of other sizes (lines 90, 100) are refused
      // by every image header already, so no input reaches those checks.
      {{random_image(4, 1, 4, 1, 1)}, false, 0, {0x81000000, "CIP_MirrorX8xNBits::engine()", "cip_mirrorx8xnbits", 77}},
      {{random_image(4, 1, 2, 1, 1)}, false, 0, {0x81000000, "CIP_MirrorX8xNBits::engine()", "cip_mirrorx8xnbits", 77}},
      {{random_image(4, 1, 8, 1, 1), CIP_DataType_unknown::instance()}, false, 0,
       {0x81000000, "CIP_MirrorX8xNBits::engine()", "cip_mirrorx8xnbits", 103}},
      {{random_image(4, 1, 1, 3, 1)}, false, 0,
       {0x81000000, "CIP_MirrorX1BitEngine::initiate()", "cip_mirrorx1bitengine", 133}},
      {{random_image(4, 1, 8, 1, 1)}, false, 1,
       {0x81000000, "CIP_MirrorX1BitEngine::initiate()", "cip_mirrorx1bitengine", 133}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.report.text + std::to_string(c.report.line));
    std::vector<Input> inputs;
    if (!c.null_input) inputs.push_back(c.input);
    Result out = run(inputs, [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) -> CIP_Engine* {
      CIP_Engine* in = e.empty() ? nullptr : e[0];
      if (c.op == 1) return CIP_MirrorX1Bit(m).engine(in);
      if (c.op == 2) return CIP_MirrorX8xNBits(m).engine(in);
      return CIP_MirrorX(m).engine(in);
    });
    expect_report(out, c.report);
    EXPECT_EQ(out.leaked, 0u);
  }
}

}  // namespace
