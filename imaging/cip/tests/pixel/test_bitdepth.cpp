// 1-bit widening by table and gray thresholding to 1 bit.
#include <gtest/gtest.h>

#include "conv_run.h"
#include "core/convert1to8xnbits/cip_convert1to8xnbits.h"
#include "core/convertgrayto1bit/cip_convertgrayto1bit.h"

using namespace cip;
using namespace conv_test;

namespace {

const CIP_DataType* const U = CIP_DataType_u_integer::instance();
const CIP_DataType* const S = CIP_DataType_s_integer::instance();

// The lambda copies type, bits, v0 and v1, because the case tables keep the returned builder after
// widen has ended. The operation object is a temporary that lives for the one call, so the engine
// it returns has to work without it.
Build widen(const CIP_DataType* type, uint16_t bits, int32_t v0, int32_t v1) {
  return [=](CIP_Manager* m, CIP_Engine* in) { return CIP_Convert1To8xNBits(m).engine(in, type, bits, v0, v1); };
}

// The threshold is passed as 64 bits, so the top 32-bit sample value, 4294967295, arrives
// unwrapped and can be refused by the range check.
Build threshold(uint64_t t, bool invert) {
  return [=](CIP_Manager* m, CIP_Engine* in) { return CIP_ConvertGrayTo1Bit(m).engine(in, t, invert); };
}

TEST(Widen1Bit, EveryByteOfEveryLineGivesItsEightSamples) {
  struct Case {
    const CIP_DataType* type;
    uint16_t bits;
    int32_t v0, v1;
  };
  // v0 is written for a clear bit and v1 for a set bit. The rows include v0 above v1 (65535 and 7)
  // and two equal values (5 and 5), so the engine may not assume an order or a difference between
  // them.
  const Case cases[] = {{U, 8, 0, 255}, {S, 8, -128, 127}, {U, 16, 65535, 7}, {S, 16, -1, 1}, {S, 8, 5, 5}};
  for (const Case& c : cases)
    for (uint64_t width : {1u, 8u, 12u, 2061u}) {
      SCOPED_TRACE(testing::Message() << c.bits << " bits, width " << width);
      // A line is rounded up to whole bytes. Width 12 takes 2 bytes with 4 pad bits, and width
      // 2061 takes 258 bytes with 3 pad bits.
      const uint64_t height = 3, line = (width + 7) / 8;
      std::vector<uint8_t> in(line * height);
      // 37 is odd, so any 256 consecutive indexes give 256 different byte values. At width 2061
      // each line has 257 full bytes and therefore meets all of them; the narrow widths meet just
      // a few.
      for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<uint8_t>(i * 37 + 11);
      Outcome o = run({width, height, 1}, in, widen(c.type, c.bits, c.v0, c.v1));
      ASSERT_TRUE(o.built) << o.text;
      EXPECT_EQ(o.bits, c.bits);
      EXPECT_EQ(o.type, c.type);
      std::vector<uint8_t> expected;
      for (uint64_t y = 0; y < height; ++y)
        for (uint64_t x = 0; x < width; ++x) {
          // The first pixel sits in bit 7. Pixel 9 is read from byte 1 with a shift of 6. The pad
          // bits of the input are filled by the pattern too, but x stops at width, so they must
          // not show up as samples.
          int32_t v = (in[y * line + x / 8] >> (7 - x % 8)) & 1 ? c.v1 : c.v0;
          // Samples are expected low byte first, in two's complement: -128 gives 0x80, and the
          // 16-bit value 7 gives 0x07 then 0x00.
          expected.push_back(static_cast<uint8_t>(v));
          if (c.bits == 16) expected.push_back(static_cast<uint8_t>(v >> 8));
        }
      EXPECT_EQ(o.bytes, expected);
      EXPECT_EQ(o.leaked, 0u);
    }
  // 0xA0 with 0 and 255.
  Outcome a0 = run({8, 1, 1}, {0xA0}, widen(U, 8, 0, 255));
  // A literal result checks the bit order independently of the loop above: 0xA0 is 1010 0000, so
  // samples 0 and 2 take 255.
  EXPECT_EQ(a0.bytes, (std::vector<uint8_t>{255, 0, 255, 0, 0, 0, 0, 0}));
}

TEST(Widen1Bit, RefusalsAndTheUnchangedInput) {
  // The text tells which step refused. An unsupported target type or depth stops in engine(),
  // while a value that does not fit the target, or an unsuitable source image, gets as far as
  // initiate() of the engine.
  struct Case {
    const char* what;
    Image image;
    Build build;
    uint32_t code;
    const char* text;
  };
  const Case cases[] = {
      {"1 for 40000 in short",
       {8, 1, 1},
       widen(S, 16, 0, 40000),
       0x80800000,
       "CIP_Convert1To8xNBitsEngine::initiate()"},
      {"-1 in unsigned char", {8, 1, 1}, widen(U, 8, -1, 255), 0x80800000, "CIP_Convert1To8xNBitsEngine::initiate()"},
      {"floating",
       {8, 1, 1},
       widen(CIP_DataType_floating::instance(), 32, 0, 1),
       0x80800000,
       "CIP_Convert1To8xNBits::engine()"},
      {"32 bits", {8, 1, 1}, widen(U, 32, 0, 1), 0x80800000, "CIP_Convert1To8xNBits::engine()"},
      {"s_integer 4 bits", {8, 1, 1}, widen(S, 4, 0, 1), 0x80800000, "CIP_Convert1To8xNBits::engine()"},
      {"8-bit source", {8, 1, 8}, widen(U, 16, 0, 1), 0x81000000, "CIP_Convert1To8xNBitsEngine::initiate()"},
      {"1-bit palette",
       {8, 1, 1, 1, U, true},
       widen(U, 8, 0, 1),
       0x81000000,
       "CIP_Convert1To8xNBitsEngine::initiate()"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The images are 8 pixels by 1 line with one sample, so the byte count equals the bit depth: 8
    // x 1 / 8 = 1 byte, or 8 bytes for the 8-bit source.
    Outcome o = run(c.image, std::vector<uint8_t>(c.image.bits, 0), c.build);
    EXPECT_FALSE(o.built);
    EXPECT_EQ(o.code, c.code);
    EXPECT_EQ(o.text, c.text);
    EXPECT_EQ(o.leaked, 0u);
  }
  // An input that already has the wanted type and depth comes back as the same engine, and 0 and
  // 255 are not applied. The 8-bit source in the table is refused because its target is 16 bits.
  Outcome same = run({8, 1, 8}, std::vector<uint8_t>(8, 3), widen(U, 8, 0, 255));
  EXPECT_TRUE(same.same_engine);
}

TEST(GrayTo1Bit, SamplesAboveTheThresholdAreSet) {
  // The comparison is strict and results are packed from bit 7 down. At threshold 127, samples 127
  // and 128 give bits 0 and 1, hence 0x40; inverted they give 1 and 0, hence 0x80, with the six
  // pad bits left at 0.
  struct Case {
    const char* what;
    uint16_t bits;
    uint64_t threshold;
    bool invert;
    std::vector<uint32_t> samples;
    std::vector<uint8_t> expected;
  };
  // The 2^31 row proves that 32-bit samples are compared as unsigned: 2147483649 is above,
  // 2147483648 and 7 are not, and inverting gives 011, which is 0x60. A signed comparison would
  // put 7 above the threshold.
  const Case cases[] = {
      {"127: 127 dark, 128 bright", 8, 127, false, {127, 128}, {0x40}},
      {"inverted", 8, 127, true, {127, 128}, {0x80}},
      {"10 samples inverted: pad bits stay 0", 8, 127, true, {0, 0, 0, 0, 0, 0, 0, 0, 0, 255}, {0xFF, 0x80}},
      {"254: only 255 is set", 8, 254, false, {254, 255, 0, 255}, {0x50}},
      {"16-bit", 16, 65534, false, {65535, 65534, 1}, {0x80}},
      {"16-bit at 0", 16, 0, false, {0, 1, 0, 1, 0, 1, 0, 1, 1}, {0x55, 0x80}},
      {"32-bit", 32, 4294967294u, false, {4294967295u, 4294967294u}, {0x80}},
      {"32-bit at 2^31", 32, 2147483648u, true, {2147483649u, 2147483648u, 7}, {0x60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> in;
    // Each sample is laid out low byte first, so 65534 becomes 0xFE, 0xFF.
    for (uint32_t s : c.samples)
      for (int b = 0; b < c.bits / 8; ++b) in.push_back(static_cast<uint8_t>(s >> (8 * b)));
    Outcome o = run({c.samples.size(), 1, c.bits}, in, threshold(c.threshold, c.invert));
    ASSERT_TRUE(o.built) << o.text;
    EXPECT_EQ(o.bits, 1);
    EXPECT_EQ(o.bytes, c.expected);
  }
}

TEST(GrayTo1Bit, Refusals) {
  struct Case {
    const char* what;
    Image image;
    uint64_t threshold;
    uint32_t code;
    const char* text;
  };
  // The largest sample value is refused as a threshold, since no sample could lie above it. One
  // less is accepted, as the rows with 254, 65534 and 4294967294 in the previous test show.
  const Case cases[] = {
      {"255 on 8 bits", {8, 1, 8}, 255, 0x80800000, "CIP_ConvertGrayTo1BitEngine::initiate()"},
      {"65535 on 16 bits", {8, 1, 16}, 65535, 0x80800000, "CIP_ConvertGrayTo1BitEngine::initiate()"},
      {"4294967295 on 32 bits", {8, 1, 32}, 4294967295u, 0x80800000, "CIP_ConvertGrayTo1BitEngine::initiate()"},
      {"3 channels", {8, 1, 8, 3}, 127, 0x81000000, "CIP_ConvertGrayTo1BitEngine::initiate()"},
      {"s_integer", {8, 1, 8, 1, S}, 127, 0x81000000, "CIP_ConvertGrayTo1BitEngine::initiate()"},
      {"palette", {8, 1, 8, 1, U, true}, 127, 0x81000000, "CIP_ConvertGrayTo1BitEngine::initiate()"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // With 8 pixels in one line the byte count is bits times samples, for example 8 x 3 = 24 bytes
    // for the three-channel image.
    Outcome o = run(c.image, std::vector<uint8_t>(c.image.bits * c.image.samples, 0), threshold(c.threshold, false));
    EXPECT_FALSE(o.built);
    EXPECT_EQ(o.code, c.code);
    EXPECT_EQ(o.text, c.text);
    EXPECT_EQ(o.leaked, 0u);
  }
  // A 1-bit input is handed back as it is, without looking at the threshold.
  Outcome same = run({8, 1, 1}, {0x3C}, threshold(0, false));
  EXPECT_TRUE(same.same_engine);
  // The null input is passed straight to the operation with a manager of its own, so the status is
  // read from that manager and not from an Outcome.
  cip_test::TestManager manager;
  EXPECT_EQ(CIP_ConvertGrayTo1Bit(&manager).engine(nullptr, 1, false), nullptr);
  EXPECT_STATUS(manager, 0x80800000u, "CIP_ConvertGrayTo1Bit::engine()");
}

}  // namespace
