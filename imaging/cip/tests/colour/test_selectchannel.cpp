// Channel selection: pass-through rules, line results (against netpbm's
// pamchannel where it can check them) and refusals.
#include <gtest/gtest.h>

#include <string>

#include "core/channel/cip_select1channel.h"
#include "core/channel/cip_select1channel1bit.h"
#include "core/channel/cip_select1channel8xnbits.h"
#include "core/channel/cip_selectchannel.h"
#include "core/channel/cip_selectnchannel.h"
#include "core/channel/cip_selectnchannel1bit.h"
#include "core/channel/cip_selectnchannel8xnbits.h"
#include "pixel/colour_run.h"
#include "pixel/netpbm_check.h"

using namespace cip;
using colour_test::Input;
using colour_test::Result;

namespace {

// Colour types are compared by pointer throughout these tests, which works because instance()
// hands out one shared object per type.
const CIP_ColorType* gray() { return CIP_ColorType_gray::instance(); }
const CIP_ColorType* rgb() { return CIP_ColorType_s_rgb::instance(); }
const CIP_ColorType* unknown() { return CIP_ColorType_unknown::instance(); }

// Builds an input with default data type and encoding; tests that need others overwrite those
// fields before running it.
Input random_input(uint64_t width, uint64_t height, uint16_t bits, uint16_t samples, uint32_t seed = 3) {
  Input in;
  in.width = width;
  in.height = height;
  in.bits = bits;
  in.samples = samples;
  // Counts 1, 3 and 4 keep the default colour, which the pass-through test expects to turn out as
  // gray, sRGB and CMYK. Other counts, such as 2 or 5, are given the type for no colour.
  if (samples != 1 && samples != 3 && samples != 4) in.color = CIP_ColorType_none::instance();
  // Dirty pad bits: the selection must not carry them over.
  in.data = netpbm_check::random_image(width, height, bits, samples, seed, true).data;
  return in;
}

// Uses the general entry point with an explicit count. The colour is the one asked for the output;
// it may be null, and whether that is accepted depends on the count.
Result select(const Input& in, uint16_t first, uint16_t count, const CIP_ColorType* color) {
  return colour_test::run({in}, [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) {
    return CIP_SelectChannel(m).engine(e[0], first, count, color);
  });
}

// Channels first .. first + count - 1 of packed 1-bit pixels, bit by bit.
std::vector<uint8_t> select_bits(const Input& in, uint16_t first, uint16_t count) {
  // Source and result lines are rounded up to bytes separately. Ten pixels of 3 samples take 30
  // bits, so 4 bytes; keeping one sample leaves 10 bits, so 2 bytes.
  const uint64_t src_line = (uint64_t{in.samples} * in.width + 7) / 8;
  const uint64_t dst_line = (uint64_t{count} * in.width + 7) / 8;
  // Zero fill means that only set bits are copied below and the result's pad bits stay 0, whatever
  // the input's padding holds.
  std::vector<uint8_t> out(dst_line * in.height, 0);
  for (uint64_t y = 0; y < in.height; ++y)
    for (uint64_t x = 0; x < in.width; ++x)
      for (uint16_t i = 0; i < count; ++i) {
        // Bit positions within the line, counted from the top bit of its first byte. With 4
        // samples, first 1 and count 3, pixel 2 and i = 1 give s = 8 + 1 + 1 = 10 and d = 6 + 1 =
        // 7: mask 0x20 of source byte 1 goes to mask 0x01 of result byte 0.
        const uint64_t s = x * in.samples + first + i, d = x * count + i;
        if (in.data[y * src_line + s / 8] & (0x80 >> (s % 8))) out[y * dst_line + d / 8] |= 0x80 >> (d % 8);
      }
  return out;
}

TEST(SelectChannel, OneChannelInputAndWholeSelectionPassThrough) {
  // With one-sample input the arguments are ignored altogether: the rows ask for channel 5 or 9,
  // for no channels, or for two, and still succeed. With more samples, first must be 0 and count
  // the full number.
  const struct {
    uint16_t bits, samples, first, count;
    const CIP_ColorType* asked;
  } cases[] = {
      {1, 1, 5, 1, rgb()},  {8, 1, 3, 2, nullptr}, {16, 1, 0, 0, rgb()}, {4, 1, 9, 1, gray()},
      {8, 3, 0, 3, gray()}, {1, 4, 0, 4, nullptr}, {16, 4, 0, 4, rgb()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << "-bit x" << c.samples << " first " << c.first << " count " << c.count);
    Input in = random_input(7, 2, c.bits, c.samples);
    Result r = select(in, c.first, c.count, c.asked);
    EXPECT_TRUE(r.same);
    EXPECT_EQ(r.code, 0u) << r.text;
    // The colour reported is the input's, not the one asked for: the 8-bit, 3-sample row asks for
    // gray and still gets sRGB.
    EXPECT_EQ(r.color, c.samples == 1 ? gray() : c.samples == 3 ? rgb() : CIP_ColorType_cmyk::instance());
    if (c.samples == 1) {
      // The one-channel overload too.
      Result one = colour_test::run({in}, [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) {
        return CIP_SelectChannel(m).engine(e[0], c.first, c.asked);
      });
      EXPECT_TRUE(one.same);
    }
  }
}

TEST(SelectChannel, OneBitLines) {
  // Widths around the eight-pixel groups of the 3 and 4-sample paths.
  const struct {
    uint16_t samples, first, count;
    uint64_t width;
    const CIP_ColorType* asked;
    // What the result must report. One channel comes out gray and three as the sRGB asked for, but
    // two come out unknown even when sRGB is asked for, as in the 5-sample row.
    const CIP_ColorType* out;
  } cases[] = {
      {3, 1, 1, 10, gray(), gray()}, {3, 0, 1, 8, gray(), gray()},  {3, 2, 1, 17, gray(), gray()},
      {4, 3, 1, 9, gray(), gray()},  {4, 0, 1, 16, gray(), gray()}, {4, 1, 1, 23, gray(), gray()},
      {5, 4, 1, 11, gray(), gray()}, {2, 1, 1, 9, gray(), gray()},  {3, 1, 2, 10, nullptr, unknown()},
      {4, 1, 3, 9, rgb(), rgb()},    {4, 0, 3, 5, rgb(), rgb()},    {5, 2, 2, 7, rgb(), unknown()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.samples << " samples, first " << c.first << " count " << c.count << " width "
                                    << c.width);
    Input in = random_input(c.width, 3, 1, c.samples);
    Result r = select(in, c.first, c.count, c.asked);
    ASSERT_EQ(r.code, 0u) << r.text;
    EXPECT_EQ(r.samples, c.count);
    EXPECT_EQ(r.color, c.out);
    // Whole bytes are compared, so a pad bit carried over from the noisy input fails the test too.
    EXPECT_EQ(r.bytes, select_bits(in, c.first, c.count));
    EXPECT_EQ(r.leaked, 0u);
  }
}

TEST(SelectChannel, OneByteOrWordChannelEqualsPamchannel) {
  // The channel number doubles as the seed, so each channel is picked from different pixels.
  for (uint16_t bits : {8, 16})
    for (uint16_t channel = 0; channel < 3; ++channel) {
      SCOPED_TRACE(testing::Message() << bits << "-bit channel " << channel);
      Input in = random_input(13, 4, bits, 3, channel);
      Result r = select(in, channel, 1, gray());
      ASSERT_EQ(r.code, 0u) << r.text;
      EXPECT_EQ(r.color, gray());
      // The channel is spliced into the command text, while {0} is left for run_tool to replace
      // with the input image.
      netpbm_check::Image expected = netpbm_check::run_tool(
          "pamchannel -infile {0} -tupletype GRAYSCALE " + std::to_string(channel) + " | pamtopnm",
          {netpbm_check::Image{13, 4, bits, 3, in.data}});
      // Stops at this point if the tool gave no usable image, instead of comparing with its empty
      // data.
      ASSERT_EQ(expected.width, 13u);
      EXPECT_EQ(r.bytes, expected.data);
    }
}

TEST(SelectChannel, WholeByteLines) {
  // The data type plays no part: the bytes of the kept samples move unchanged.
  const struct {
    uint16_t bits, samples, first, count;
    const CIP_DataType* type;
    const CIP_ColorType* asked;
    // The same colour rule as for 1-bit lines: two kept channels give unknown whether null or gray
    // was asked for.
    const CIP_ColorType* out;
  } cases[] = {
      {16, 3, 1, 2, CIP_DataType_u_integer::instance(), nullptr, unknown()},
      {8, 4, 0, 3, CIP_DataType_u_integer::instance(), rgb(), rgb()},
      {8, 4, 1, 3, CIP_DataType_s_integer::instance(), rgb(), rgb()},
      {8, 3, 2, 1, CIP_DataType_s_integer::instance(), gray(), gray()},
      {32, 3, 1, 1, CIP_DataType_floating::instance(), gray(), gray()},
      {32, 4, 2, 2, CIP_DataType_s_integer::instance(), gray(), unknown()},
      {64, 3, 2, 1, CIP_DataType_floating::instance(), gray(), gray()},
      {64, 4, 1, 3, CIP_DataType_floating::instance(), rgb(), rgb()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << "-bit x" << c.samples << " first " << c.first << " count " << c.count);
    Input in = random_input(5, 3, c.bits, c.samples);
    in.type = c.type;
    Result r = select(in, c.first, c.count, c.asked);
    ASSERT_EQ(r.code, 0u) << r.text;
    EXPECT_EQ(r.samples, c.count);
    EXPECT_EQ(r.bits, c.bits);
    // The type must come out unchanged, and so must the depth; only the sample count and the
    // colour may differ.
    EXPECT_EQ(r.type, c.type);
    EXPECT_EQ(r.color, c.out);
    // The pixel count repeats the 5 x 3 size passed to random_input above, so change both
    // together. Samples of whole bytes leave no padding between lines, which lets one loop run
    // over all pixels.
    const uint64_t b = c.bits / 8, pixels = 5 * 3;
    std::vector<uint8_t> expected;
    for (uint64_t p = 0; p < pixels; ++p) {
      // Byte offset of the first kept sample. For 16-bit x3 with first 1 and count 2, pixel 2
      // starts its copy at (2 * 3 + 1) * 2 = 14 and takes 4 bytes.
      auto at = in.data.begin() + static_cast<std::ptrdiff_t>((p * c.samples + c.first) * b);
      expected.insert(expected.end(), at, at + static_cast<std::ptrdiff_t>(c.count * b));
    }
    EXPECT_EQ(r.bytes, expected);
    EXPECT_EQ(r.leaked, 0u);
  }
}

TEST(SelectChannel, Refusals) {
  // Two codes are told apart. 0x80800000 answers bad arguments: a count of 0, a range past the
  // last sample (first 2 and count 2 of 3), or a colour that doesn't fit the count, such as sRGB
  // or null for one channel and gray or null for three. 0x81000000 answers a depth or encoding
  // that the engines don't take.
  const struct {
    uint16_t bits, samples, first, count;
    const CIP_ColorType* asked;
    const CIP_DataType* type;
    bool coded;
    uint32_t code;
    const char* text;
  } cases[] = {
      {8, 3, 0, 0, rgb(), nullptr, false, 0x80800000u, "CIP_SelectNChannel8xNbitsEngine::initiate()"},
      {1, 3, 0, 0, rgb(), nullptr, false, 0x80800000u, "CIP_SelectNChannel1bitEngine::initiate()"},
      {8, 3, 2, 2, nullptr, nullptr, false, 0x80800000u, "CIP_SelectNChannel8xNbitsEngine::initiate()"},
      {8, 4, 0, 3, nullptr, nullptr, false, 0x80800000u, "CIP_SelectNChannel8xNbitsEngine::initiate()"},
      {8, 4, 1, 3, gray(), nullptr, false, 0x80800000u, "CIP_SelectNChannel8xNbitsEngine::initiate()"},
      {8, 3, 1, 1, rgb(), nullptr, false, 0x80800000u, "CIP_Select1Channel8xNBitsEngine::initiate()"},
      {16, 3, 3, 1, gray(), nullptr, false, 0x80800000u, "CIP_Select1Channel8xNBitsEngine::initiate()"},
      {1, 3, 1, 1, rgb(), nullptr, false, 0x80800000u, "CIP_Select1Channel1bitEngine::initiate()"},
      {1, 3, 1, 1, nullptr, nullptr, false, 0x80800000u, "CIP_Select1Channel1bitEngine::initiate()"},
      {1, 4, 4, 1, gray(), nullptr, false, 0x80800000u, "CIP_Select1Channel1bitEngine::initiate()"},
      {4, 3, 1, 1, gray(), nullptr, false, 0x81000000u, "CIP_Select1Channel::engine()"},
      {2, 3, 1, 1, gray(), nullptr, false, 0x81000000u, "CIP_Select1Channel::engine()"},
      {4, 3, 1, 2, nullptr, nullptr, false, 0x81000000u, "CIP_SelectNChannel8xNbitsEngine::initiate()"},
      // 24-bit samples (a data type that takes them) reach the double engine.
      {24, 3, 1, 1, gray(), CIP_DataType_unknown::instance(), false, 0x81000000u,
       "CIP_Select1Channel8xNBitsEngine::initiate()"},
      {24, 3, 1, 2, gray(), CIP_DataType_unknown::instance(), false, 0x81000000u,
       "CIP_SelectNChannel8xNbitsEngine::initiate()"},
      {1, 3, 1, 1, gray(), nullptr, true, 0x81000000u, "CIP_Select1Channel1bitEngine::initiate()"},
      {1, 3, 1, 2, gray(), nullptr, true, 0x81000000u, "CIP_SelectNChannel1bitEngine::initiate()"},
      // Argument checks come before format checks.
      {1, 3, 7, 2, gray(), nullptr, true, 0x80800000u, "CIP_SelectNChannel1bitEngine::initiate()"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << "-bit x" << c.samples << " first " << c.first << " count " << c.count
                                    << (c.coded ? " coded" : ""));
    Input in = random_input(6, 2, c.bits, c.samples);
    if (c.type) in.type = c.type;
    // Only the encoding label changes; the bytes remain plain random data. That is enough because
    // these rows must be refused.
    if (c.coded) in.encode = CIP_EncodeType_tz_rle::instance();
    Result r = select(in, c.first, c.count, c.asked);
    EXPECT_FALSE(r.built);
    EXPECT_EQ(r.code, c.code);
    // The refusing step depends on the count: 4-bit input stops in CIP_Select1Channel::engine()
    // for one channel, but only in the byte engine's initiate() for two.
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(r.leaked, 0u);
  }
}

TEST(SelectChannel, MissingInput) {
  // Takes no engine argument, since each entry passes null itself along with arguments of its own.
  typedef std::function<CIP_Engine*(CIP_Manager*)> Call;
  // CIP_SelectChannel reports no name of its own: a count of 1 and the overload without a count
  // end in CIP_Select1Channel, a count of 2 in CIP_SelectNChannel. The operations below those two
  // report their own names when called directly.
  const struct {
    Call call;
    const char* text;
  } cases[] = {
      {[](CIP_Manager* m) { return CIP_SelectChannel(m).engine(nullptr, 0, 1, gray()); },
       "CIP_Select1Channel::engine()"},
      {[](CIP_Manager* m) { return CIP_SelectChannel(m).engine(nullptr, 0, gray()); }, "CIP_Select1Channel::engine()"},
      {[](CIP_Manager* m) { return CIP_SelectChannel(m).engine(nullptr, 0, 2, gray()); },
       "CIP_SelectNChannel::engine()"},
      {[](CIP_Manager* m) { return CIP_Select1Channel1bit(m).engine(nullptr, 0, gray()); },
       "CIP_Select1Channel1bit::engine()"},
      {[](CIP_Manager* m) { return CIP_Select1Channel8xNBits(m).engine(nullptr, 0, gray()); },
       "CIP_Select1Channel8xNBits::engine()"},
      {[](CIP_Manager* m) { return CIP_SelectNChannel1bit(m).engine(nullptr, 0, 2, gray()); },
       "CIP_SelectNChannel1bit::engine()"},
      {[](CIP_Manager* m) { return CIP_SelectNChannel8xNbits(m).engine(nullptr, 0, 2, gray()); },
       "CIP_SelectNChannel8xNbits::engine()"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Result r = colour_test::run({}, [&](CIP_Manager* m, std::vector<CIP_Engine*>&) { return c.call(m); });
    EXPECT_FALSE(r.built);
    EXPECT_EQ(r.code, 0x80800000u);
    EXPECT_EQ(r.text, c.text);
  }
}

TEST(SelectChannel, EveryAllocationFailureIsCleanedUp) {
  // Covers both bit-level and whole-byte samples, each with one kept channel and with several.
  const struct {
    uint16_t bits, samples, first, count;
  } cases[] = {{1, 3, 1, 1}, {1, 4, 1, 2}, {16, 3, 2, 1}, {8, 4, 0, 3}};
  for (const auto& c : cases) {
    Input in = random_input(9, 3, c.bits, c.samples);
    // Three channels need a three-channel colour to be accepted; for one or two, gray will do. The
    // failing runs below must choose the same way, or they would be refused for their arguments
    // instead.
    Result good = select(in, c.first, c.count, c.count == 3 ? rgb() : gray());
    ASSERT_EQ(good.code, 0u) << good.text;
    // There is no upper limit here because the loop finds the end itself: if the operation makes k
    // allocations, run k + 1 has none left to fail and succeeds.
    for (uint64_t n = 1;; ++n) {
      SCOPED_TRACE(testing::Message() << c.bits << "-bit x" << c.samples << ", allocation " << n << " fails");
      Result r = colour_test::run(
          {in},
          [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) {
            return CIP_SelectChannel(m).engine(e[0], c.first, c.count, c.count == 3 ? rgb() : gray());
          },
          n);
      EXPECT_EQ(r.leaked, 0u);
      if (r.code == 0) {
        // The run that ends the loop must also match the clean result, so a failure that was
        // swallowed and damaged the output doesn't pass as the end.
        EXPECT_EQ(r.bytes, good.bytes);
        break;
      }
      EXPECT_EQ(r.code, 0x80010000u) << r.text;
      // Keeps the loop finite if the runs never stop failing: the test gives up at n = 100. An
      // operation that came to need 100 allocations or more would require a higher bound.
      ASSERT_LT(n, 100u);
    }
  }
}

}  // namespace
