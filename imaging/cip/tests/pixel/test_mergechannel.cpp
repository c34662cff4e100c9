// Channel merge: planes or channel groups joined into interleaved pixels.
#include <gtest/gtest.h>

#include "colour_run.h"
#include "core/channel/cip_mergechannel.h"

using namespace cip;
using namespace colour_test;

namespace {

const CIP_DataType* U = CIP_DataType_u_integer::instance();
const CIP_DataType* S = CIP_DataType_s_integer::instance();
const CIP_DataType* F = CIP_DataType_floating::instance();

// A one-sample input carries no colour type, and comes out as gray when answered unchanged. Inputs
// of several samples are marked unknown, which does not tie them to a channel count.
Input plane(uint64_t width, uint64_t height, uint16_t bits, uint16_t samples, std::vector<uint8_t> data,
            const CIP_DataType* type = U) {
  Input in;
  in.width = width;
  in.height = height;
  in.bits = bits;
  in.samples = samples;
  in.type = type;
  in.color = samples == 1 ? nullptr : CIP_ColorType_unknown::instance();
  in.data = std::move(data);
  return in;
}

// The engines are passed in input order, which fixes the channel order of the result. An empty
// list reaches CIP_MergeChannel as an empty vector.
Result merge(const std::vector<Input>& inputs, const CIP_ColorType* color, uint64_t fail_at = 0) {
  return run(
      inputs,
      [&](CIP_Manager* m, std::vector<CIP_Engine*>& engines) {
        CIP_Vector<CIP_Engine*> v(m);
        for (CIP_Engine* e : engines) v.push_back(e);
        return CIP_MergeChannel(m).engine(v, color);
      },
      fail_at);
}

const CIP_ColorType* RGB = CIP_ColorType_s_rgb::instance();
const CIP_ColorType* CMYK = CIP_ColorType_cmyk::instance();
const CIP_ColorType* UNKNOWN = CIP_ColorType_unknown::instance();

// The requested RGB is ignored for a single input: the same engine comes back and keeps its own
// gray colour type.
TEST(MergeChannel, OneInputIsAnsweredUnchanged) {
  Result r = merge({plane(2, 1, 8, 1, {1, 2})}, RGB);
  EXPECT_TRUE(r.same);
  EXPECT_EQ(r.color, CIP_ColorType_gray::instance());
  EXPECT_EQ(r.bytes, (std::vector<uint8_t>{1, 2}));
}

// A pixel of the result takes all samples of the first input's pixel, then those of the second,
// and so on. Three channels {1, 2, 3} and one channel {7} give 1, 2, 3, 7 for the first pixel.
TEST(MergeChannel, WholeByteSamplesAreInterleavedInInputOrder) {
  auto w16 = [](std::vector<uint16_t> v) { return bytes_of(v); };
  auto f32 = [](std::vector<float> v) { return bytes_of(v); };
  auto f64 = [](std::vector<double> v) { return bytes_of(v); };
  struct Case {
    const char* name;
    std::vector<Input> inputs;
    const CIP_ColorType* color;
    std::vector<uint8_t> expected;
  };
  // Results are compared as bytes, since a NaN never equals itself as a float and -0.0 equals 0.0;
  // the byte comparison proves that both pass through untouched.
  const float nan_bits = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"three gray planes as s_rgb",
       {plane(2, 2, 8, 1, {1, 2, 3, 4}), plane(2, 2, 8, 1, {5, 6, 7, 8}), plane(2, 2, 8, 1, {9, 10, 11, 12})},
       RGB,
       {1, 5, 9, 2, 6, 10, 3, 7, 11, 4, 8, 12}},
      {"three channels and one as cmyk",
       {plane(2, 1, 8, 3, {1, 2, 3, 4, 5, 6}), plane(2, 1, 8, 1, {7, 8})},
       CMYK,
       {1, 2, 3, 7, 4, 5, 6, 8}},
      {"signed 8-bit", {plane(1, 1, 8, 1, {0x80}, S), plane(1, 1, 8, 1, {0x7F}, S)}, UNKNOWN, {0x80, 0x7F}},
      {"16-bit pairs",
       {plane(2, 1, 16, 1, w16({1, 2})), plane(2, 1, 16, 1, w16({0x1234, 0xFFFF}))},
       UNKNOWN,
       w16({1, 0x1234, 2, 0xFFFF})},
      {"floating planes bit for bit",
       {plane(1, 1, 32, 1, f32({nan_bits}), F), plane(1, 1, 32, 1, f32({-0.0f}), F),
        plane(1, 1, 32, 1, f32({1.5f}), F)},
       RGB,
       f32({nan_bits, -0.0f, 1.5f})},
      {"64-bit two and one",
       {plane(1, 1, 64, 2, f64({1, 2}), F), plane(1, 1, 64, 1, f64({3}), F)},
       RGB,
       f64({1, 2, 3})},
      {"six planes",
       {plane(1, 1, 8, 1, {1}), plane(1, 1, 8, 1, {2}), plane(1, 1, 8, 1, {3}), plane(1, 1, 8, 1, {4}),
        plane(1, 1, 8, 1, {5}), plane(1, 1, 8, 1, {6})},
       UNKNOWN,
       {1, 2, 3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result r = merge(c.inputs, c.color);
    ASSERT_TRUE(r.built) << r.text;
    EXPECT_EQ(r.code, 0u) << r.text;
    EXPECT_EQ(r.color, c.color);
    EXPECT_EQ(r.bytes, c.expected);
    EXPECT_EQ(r.leaked, 0u);
  }
}

// Bit x * n + k of the output is bit x of input k.
std::vector<uint8_t> interleave_bits(const std::vector<std::vector<uint8_t>>& planes, uint64_t width) {
  const size_t n = planes.size();
  // The size is rounded up to whole bytes and zero-filled, so the pad bits of the expected line
  // are 0.
  std::vector<uint8_t> out((width * n + 7) / 8, 0);
  for (uint64_t x = 0; x < width; ++x)
    for (size_t k = 0; k < n; ++k)
      if (planes[k][x / 8] & (0x80 >> (x % 8))) out[(x * n + k) / 8] |= 0x80 >> ((x * n + k) % 8);
  return out;
}

TEST(MergeChannel, OneBitPlanes) {
  // The worked case: bit 3x set for x from 0 to 9, the last two bits pad.
  Result r = merge({plane(10, 1, 1, 1, {0xFF, 0xC0}), plane(10, 1, 1, 1, {0, 0}), plane(10, 1, 1, 1, {0, 0})}, RGB);
  ASSERT_TRUE(r.built) << r.text;
  // Set bits 0, 3 and 6 make 0x92, bits 9, 12 and 15 make 0x49, bits 18 and 21 make 0x24, and bits
  // 24 and 27 make 0x90. The 30 used bits leave two pad bits.
  EXPECT_EQ(r.bytes, (std::vector<uint8_t>{0x92, 0x49, 0x24, 0x90}));
  // Every input count, with widths that use the eight-pixel steps and the tail.
  for (size_t n : {2u, 3u, 4u, 5u}) {
    for (uint64_t width : {8u, 13u, 24u}) {
      SCOPED_TRACE(::testing::Message() << n << " planes, width " << width);
      std::vector<std::vector<uint8_t>> planes;
      std::vector<Input> inputs;
      for (size_t k = 0; k < n; ++k) {
        std::vector<uint8_t> p((width + 7) / 8);
        // The factor k + 1 gives each plane different bytes, so exchanged planes are noticed; the
        // cast wraps the sum to 8 bits.
        for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>(0x5A * (k + 1) + 0x33 * i);
        // This clears the bits past the width in the last byte. For width 13, 0xFF00 >> 5 is 0x7F8
        // and the cast leaves 0xF8, which keeps the five used bits. A width that is a multiple of
        // 8 has no pad bits to clear.
        if (width % 8) p.back() &= static_cast<uint8_t>(0xFF00 >> (width % 8));
        planes.push_back(p);
        inputs.push_back(plane(width, 1, 1, 1, p));
      }
      r = merge(inputs, UNKNOWN);
      ASSERT_TRUE(r.built) << r.text;
      EXPECT_EQ(r.samples, n);
      EXPECT_EQ(r.bytes, interleave_bits(planes, width));
      EXPECT_EQ(r.leaked, 0u);
    }
  }
}

// Inputs that do not match each other, or do not add up to the colour type's channels, are refused
// by the shared CIP_MergeChannelEngine with 0x80800000. Matching inputs in a format that is not
// handled are refused with 0x81000000 by the engine for 1-bit or for wider samples. A missing
// colour type is reported by the header.
TEST(MergeChannel, RefusesInputsThatDoNotFit) {
  struct Case {
    const char* name;
    std::vector<Input> inputs;
    const CIP_ColorType* color;
    uint32_t code;
    const char* text;
  };
  // One zero buffer, larger than any case needs, serves as pixel data throughout.
  std::vector<uint8_t> z(64, 0);
  const Case cases[] = {
      {"cmyk of three channels",
       {plane(1, 1, 8, 1, z), plane(1, 1, 8, 1, z), plane(1, 1, 8, 1, z)},
       CMYK,
       0x80800000,
       "CIP_MergeChannelEngine::initiate()"},
      {"heights differ",
       {plane(1, 1, 8, 1, z), plane(1, 2, 8, 1, z)},
       UNKNOWN,
       0x80800000,
       "CIP_MergeChannelEngine::initiate()"},
      {"depths differ",
       {plane(1, 1, 16, 1, z), plane(1, 1, 8, 1, z)},
       UNKNOWN,
       0x80800000,
       "CIP_MergeChannelEngine::initiate()"},
      {"data types differ",
       {plane(1, 1, 8, 1, z, S), plane(1, 1, 8, 1, z)},
       UNKNOWN,
       0x80800000,
       "CIP_MergeChannelEngine::initiate()"},
      {"1-bit inputs of two channels",
       {plane(8, 1, 1, 2, z), plane(8, 1, 1, 2, z)},
       UNKNOWN,
       0x81000000,
       "CIP_MergeChannel1bitEngine::initiate()"},
      {"4-bit samples",
       {plane(2, 1, 4, 1, z), plane(2, 1, 4, 1, z)},
       UNKNOWN,
       0x81000000,
       "CIP_MergeChannel8xNbitsEngine::initiate()"},
      {"24-bit samples",
       {plane(2, 1, 24, 1, z, CIP_DataType_unknown::instance()),
        plane(2, 1, 24, 1, z, CIP_DataType_unknown::instance())},
       UNKNOWN,
       0x81000000,
       "CIP_MergeChannel8xNbitsEngine::initiate()"},
      {"no colour type", {plane(1, 1, 8, 1, z), plane(1, 1, 8, 1, z)}, nullptr, 0x80800000, "CIP_Header::color_type()"},
      {"no inputs", {}, UNKNOWN, 0x80800000, "CIP_MergeChannel::engine()"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result r = merge(c.inputs, c.color);
    EXPECT_FALSE(r.built);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(r.leaked, 0u);
  }
  // Any channel sum is accepted under unknown.
  Result r = merge({plane(1, 1, 8, 1, z), plane(1, 1, 8, 1, z), plane(1, 1, 8, 1, z)}, UNKNOWN);
  EXPECT_TRUE(r.built) << r.text;
}

// The null is pushed inside the builder because run() takes Input values, which cannot be null.
// The depth of the one real input selects the 1-bit or the whole-byte operation, and the text
// shows that each checks for null itself.
TEST(MergeChannel, NullEntries) {
  for (int leaf_bits : {1, 8}) {
    Input in = plane(8, 1, leaf_bits, 1, {1});
    Result r = run({in}, [](CIP_Manager* m, std::vector<CIP_Engine*>& e) {
      CIP_Vector<CIP_Engine*> v(m);
      v.push_back(e[0]);
      v.push_back(nullptr);
      return CIP_MergeChannel(m).engine(v, UNKNOWN);
    });
    EXPECT_FALSE(r.built);
    EXPECT_EQ(r.text, leaf_bits == 1 ? "CIP_MergeChannel1bit::engine()" : "CIP_MergeChannel8xNbits::engine()");
    EXPECT_EQ(r.leaked, 0u);
  }
}

TEST(MergeChannel, AnInputThatEndsEarlyEndsTheImage) {
  // The second plane holds one of its two lines.
  Result r = merge({plane(2, 2, 8, 1, {1, 2, 3, 4}), plane(2, 2, 8, 1, {5, 6})}, UNKNOWN);
  ASSERT_TRUE(r.built) << r.text;
  // Only the line that both inputs could supply comes out; the second line is dropped, not filled
  // in from the first plane alone.
  EXPECT_EQ(r.bytes, (std::vector<uint8_t>{1, 5, 2, 6}));
  EXPECT_EQ(r.leaked, 0u);
}

// The failure point moves through twelve positions for each of the two engines, since they are
// built along different paths. Once it lies beyond what the build uses the merge may succeed, so
// the code is checked only for failed builds, but nothing may leak in either case.
TEST(MergeChannel, AllocationFailuresLeaveNothing) {
  for (uint16_t bits : {1, 8}) {
    for (uint64_t n = 1; n <= 12; ++n) {
      SCOPED_TRACE(::testing::Message() << bits << " bits, allocation " << n);
      Result r =
          merge({plane(9, 2, bits, 1, std::vector<uint8_t>(18, 3)), plane(9, 2, bits, 1, std::vector<uint8_t>(18, 5))},
                UNKNOWN, n);
      if (!r.built) {
        EXPECT_TRUE(r.code == 0x80010000u || r.code == 0x80000000u) << r.text;
      }
      EXPECT_EQ(r.leaked, 0u);
    }
  }
}

}  // namespace
