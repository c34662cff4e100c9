// Channel order reversal: against a byte swap of the same PPM pixels and
// against netpbm's pamchannel, plus the bit-level cases and refusals.
#include <gtest/gtest.h>

#include <utility>

#include "core/channel/cip_reversechannel.h"
#include "core/channel/cip_reversechannel1bit.h"
#include "core/channel/cip_reversechannel8xnbits.h"
#include "pixel/colour_run.h"
#include "pixel/netpbm_check.h"

using namespace cip;
using namespace netpbm_check;

namespace {

// Runs the general operation on one image. Tests that need another entry point, a data type or a
// failing allocation call run() themselves.
Outcome reverse(const Image& in) {
  return run({in}, [](CIP_Manager* m, std::vector<CIP_Engine*>& e) { return CIP_ReverseChannel(m).engine(e[0]); });
}

TEST(ReverseChannel, RgbEqualsSwappedPpmPixelsAndPamchannel) {
  // Each width is checked twice, against a swap done here and against an external tool, so a
  // mistake in the swap loop can't hide one in the engine.
  for (uint16_t bits : {8, 16})
    for (uint64_t width : {1u, 13u}) {
      SCOPED_TRACE(testing::Message() << bits << "-bit width " << width);
      Image in = random_image(width, 5, bits, 3, static_cast<uint32_t>(width));
      Outcome out = reverse(in);
      ASSERT_EQ(out.code, 0u) << out.text;
      EXPECT_EQ(out.leaked, 0u);
      // Swap samples 0 and 2 of every pixel (bytes 0 and 2 of 8-bit PPM pixels).
      Image swapped = in;
      // Whole samples trade places while the bytes inside each keep their order. With 16 bits b is
      // 2 and a pixel takes 6 bytes: byte 0 swaps with 4 and 1 with 5, while bytes 2 and 3, the
      // middle sample, stay.
      const size_t b = bits / 8;
      for (size_t p = 0; p + 3 * b <= swapped.data.size(); p += 3 * b)
        for (size_t k = 0; k < b; ++k) std::swap(swapped.data[p + k], swapped.data[p + 2 * b + k]);
      EXPECT_EQ(out.image, swapped);
      EXPECT_EQ(out.image, run_tool("pamchannel -infile {0} -tupletype RGB 2 1 0 | pamtopnm", {in}));
    }
}

TEST(ReverseChannel, SamplesOfOnePixel) {
  const struct {
    uint16_t bits, samples;
    uint64_t width;
    // Raw bytes of a single line. For the 1-bit, 4-sample case 0x81 is 1000 0001; each group of
    // four is reversed to 0001 1000, which is 0x18. In the last case 0x9F holds 10 01 11 plus two
    // set pad bits and becomes 01 10 11 00, or 0x6C.
    std::vector<uint8_t> in, out;
  } cases[] = {
      {8, 3, 1, {10, 20, 30}, {30, 20, 10}},
      {8, 4, 1, {1, 2, 3, 4}, {4, 3, 2, 1}},
      {8, 5, 1, {1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}},
      {8, 2, 2, {1, 2, 3, 4}, {2, 1, 4, 3}},
      {16, 3, 1, {0x02, 0x01, 0x04, 0x03, 0x06, 0x05}, {0x06, 0x05, 0x04, 0x03, 0x02, 0x01}},
      {16, 4, 1, {1, 2, 3, 4, 5, 6, 7, 8}, {7, 8, 5, 6, 3, 4, 1, 2}},
      {1, 4, 2, {0x81}, {0x18}},
      // 110 000 001 -> 011 000 100; the pad bits come out 0.
      {1, 3, 3, {0xC0, 0xFF}, {0x62, 0x00}},
      {1, 2, 3, {0x9F}, {0x6C}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << "-bit x" << c.samples << " width " << c.width);
    Outcome out = reverse(Image{c.width, 1, c.bits, c.samples, c.in});
    ASSERT_EQ(out.code, 0u) << out.text;
    EXPECT_EQ(out.image.data, c.out);
    EXPECT_EQ(out.leaked, 0u);
  }
}

TEST(ReverseChannel, OneBitLinesAroundTheFastPaths) {
  // The widths sit below, on and above multiples of eight pixels. Eight pixels always fill whole
  // bytes, 3 bytes at 3 samples, while 17 such pixels take 51 bits and leave 5 pad bits.
  for (uint16_t samples : {2, 3, 4, 5})
    for (uint64_t width : {1u, 7u, 8u, 9u, 17u, 24u}) {
      SCOPED_TRACE(testing::Message() << samples << " samples, width " << width);
      // The seed differs for each case, for example 317 for 3 samples and width 17. The final true
      // fills the pad bits with noise.
      Image in = random_image(width, 3, 1, samples, samples * 100 + static_cast<uint32_t>(width), true);
      Image expected = clean_pad(in);
      const uint64_t line = in.line_bytes();
      // Only the geometry of the copy is kept. Starting from zero lets the loop just set bits, and
      // leaves the padding 0 as the comparison requires.
      std::fill(expected.data.begin(), expected.data.end(), 0);
      for (uint64_t y = 0; y < 3; ++y)
        for (uint64_t s = 0; s < width * samples; ++s) {
          // Start of the pixel plus the mirrored position inside it. With 3 samples, s = 6 lies in
          // the pixel starting at 6 with offset 0, so it reads from bit 8; s = 7 reads itself.
          const uint64_t from = s / samples * samples + (samples - 1 - s % samples);
          if (in.data[y * line + from / 8] & (0x80 >> (from % 8))) expected.data[y * line + s / 8] |= 0x80 >> (s % 8);
        }
      Outcome out = reverse(in);
      ASSERT_EQ(out.code, 0u) << out.text;
      EXPECT_EQ(out.image, expected);
    }
}

TEST(ReverseChannel, OneSampleInputPassesThrough) {
  // Depths 2 and 4 are refused once there are several samples, so the one-sample test must come
  // before the choice by depth.
  for (uint16_t bits : {1, 2, 4, 8, 16, 32}) {
    SCOPED_TRACE(testing::Message() << bits << "-bit");
    Outcome out = reverse(random_image(5, 2, bits, 1, 1));
    EXPECT_TRUE(out.returned_input);
    EXPECT_EQ(out.code, 0u) << out.text;
  }
  // The two engine operations alone too.
  Image in = random_image(5, 2, 8, 1, 1);
  // The 1-bit operation gets 8-bit input here. It would refuse that with 3 samples, but with one
  // sample there is nothing to reverse and it returns its input.
  EXPECT_TRUE(run({in}, [](CIP_Manager* m, std::vector<CIP_Engine*>& e) {
                return CIP_ReverseChannel1bit(m).engine(e[0]);
              }).returned_input);
  EXPECT_TRUE(run({in}, [](CIP_Manager* m, std::vector<CIP_Engine*>& e) {
                return CIP_ReverseChannel8xNbits(m).engine(e[0]);
              }).returned_input);
}

TEST(ReverseChannel, Refusals) {
  // A common signature lets each table row choose the general operation or one of the two specific
  // ones.
  typedef std::function<CIP_Engine*(CIP_Manager*, CIP_Engine*)> Build;
  const Build general = [](CIP_Manager* m, CIP_Engine* e) { return CIP_ReverseChannel(m).engine(e); };
  const Build one_bit = [](CIP_Manager* m, CIP_Engine* e) { return CIP_ReverseChannel1bit(m).engine(e); };
  const Build bytes = [](CIP_Manager* m, CIP_Engine* e) { return CIP_ReverseChannel8xNbits(m).engine(e); };
  const CIP_DataType* any = CIP_DataType_unknown::instance();
  const struct {
    uint16_t bits, samples;
    // Null keeps the default type of Input; the 24-bit row sets one explicitly.
    const CIP_DataType* type;
    Build build;
    bool no_input;
    uint32_t code;
    const char* text;
  } cases[] = {
      {24, 3, any, general, false, 0x81000000u, "CIP_ReverseChannel8xNbitsEngine::initiate()"},
      {32, 3, CIP_DataType_s_integer::instance(), general, false, 0x81000000u,
       "CIP_ReverseChannel8xNbitsEngine::initiate()"},
      {32, 4, nullptr, general, false, 0x81000000u, "CIP_ReverseChannel8xNbitsEngine::initiate()"},
      {4, 3, nullptr, general, false, 0x81000000u, "CIP_ReverseChannel::engine()"},
      {2, 4, nullptr, general, false, 0x81000000u, "CIP_ReverseChannel::engine()"},
      {8, 3, nullptr, one_bit, false, 0x81000000u, "CIP_ReverseChannel1bitEngine::initiate()"},
      {4, 3, nullptr, bytes, false, 0x81000000u, "CIP_ReverseChannel8xNbitsEngine::initiate()"},
      {8, 3, nullptr, general, true, 0x80800000u, "CIP_ReverseChannel::engine()"},
      {8, 3, nullptr, one_bit, true, 0x80800000u, "CIP_ReverseChannel1bit::engine()"},
      {8, 3, nullptr, bytes, true, 0x80800000u, "CIP_ReverseChannel8xNbits::engine()"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " " << c.bits << "-bit x" << c.samples);
    // Unlike Image, this input carries a data type, which the 24-bit and signed 32-bit rows need.
    colour_test::Input in;
    in.width = 4;
    in.height = 2;
    in.bits = c.bits;
    in.samples = c.samples;
    if (c.type) in.type = c.type;
    // Lines are rounded up to whole bytes: 4 bits x 3 samples x 4 pixels is 48 bits, so 6 bytes a
    // line and 12 in all. The fill value doesn't matter, as each row is refused.
    in.data.assign(in.height * ((uint64_t{c.bits} * c.samples * in.width + 7) / 8), 0x5A);
    colour_test::Result r = colour_test::run(
        {in}, [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) { return c.build(m, c.no_input ? nullptr : e[0]); });
    EXPECT_FALSE(r.built);
    EXPECT_EQ(r.code, c.code);
    // The text shows which step refused: through the general operation, 24-bit input gets as far
    // as the byte engine's initiate(), while 4-bit input stops in engine().
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(r.leaked, 0u);
  }
}

TEST(ReverseChannel, EveryAllocationFailureIsCleanedUp) {
  // One bit-level and one whole-byte format.
  for (uint16_t bits : {1, 8}) {
    Image in = random_image(9, 3, bits, 3, 5);
    Outcome good = reverse(in);
    ASSERT_EQ(good.code, 0u) << good.text;
    // The clean run supplies the number of allocations, so each of them is made to fail once.
    for (uint64_t n = 1; n <= good.allocations; ++n) {
      SCOPED_TRACE(testing::Message() << bits << "-bit, allocation " << n << " fails");
      Outcome out = run(
          {in}, [](CIP_Manager* m, std::vector<CIP_Engine*>& e) { return CIP_ReverseChannel(m).engine(e[0]); }, n);
      EXPECT_EQ(out.leaked, 0u);
      if (out.code != 0) {
        EXPECT_EQ(out.code, 0x80010000u) << out.text;
      }
    }
  }
}

}  // namespace
