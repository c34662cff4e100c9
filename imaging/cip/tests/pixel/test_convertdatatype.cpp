// Sample type conversion: value * scale + offset stored by the store rule, through
// every mechanism the operation can pick; the 1-bit cases; refusals.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "conv_run.h"
#include "core/convertdatatype/cip_convertdatatype.h"
#include "core/convertdatatype/cip_convertdatatype8xnbits.h"
#include "core/convertdatatype/cip_convertdatatypefrom1bit.h"
#include "core/convertdatatype/cip_convertdatatypeto1bit.h"

using namespace cip;
using namespace conv_test;

namespace {

const CIP_DataType* const U = CIP_DataType_u_integer::instance();
const CIP_DataType* const S = CIP_DataType_s_integer::instance();
const CIP_DataType* const F = CIP_DataType_floating::instance();

// At 1 bit the type is not consulted when encoding or decoding. At 8 and 16 bits everything other
// than U is treated as signed, so floating goes with 32 or 64 bits.
struct Format {
  const CIP_DataType* type;
  uint16_t bits;
};

template <class T>
void append(std::vector<uint8_t>& out, double v) {
  // The value must fit T, because casting an out-of-range double to an integer is undefined. The
  // rows therefore list inputs that are already valid for their source format.
  T t = static_cast<T>(v);
  // The bytes are copied in the machine's own order, as take reads them back.
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&t);
  out.insert(out.end(), p, p + sizeof(T));
}

template <class T>
double take(const std::vector<uint8_t>& in, size_t i) {
  T t;
  // Copied with memcpy because the byte vector makes no promise about alignment for T.
  std::memcpy(&t, in.data() + i * sizeof(T), sizeof(T));
  return static_cast<double>(t);
}

// One line of samples in the given format (1 bit: packed, first sample in bit 7).
std::vector<uint8_t> encode(Format f, const std::vector<double>& values) {
  std::vector<uint8_t> out;
  if (f.bits == 1) {
    // Starting from zero leaves the pad bits clear. Ten samples take 2 bytes with 6 pad bits, and
    // 1, 0, 1 becomes 0xA0.
    out.assign((values.size() + 7) / 8, 0);
    for (size_t i = 0; i < values.size(); ++i)
      if (values[i] != 0) out[i / 8] |= 0x80 >> (i % 8);
    return out;
  }
  for (double v : values) {
    // A depth not listed falls through to double, so 64 is the one sensible value for the default
    // branch.
    switch (f.bits) {
      case 8:
        f.type == U ? append<uint8_t>(out, v) : append<int8_t>(out, v);
        break;
      case 16:
        f.type == U ? append<uint16_t>(out, v) : append<int16_t>(out, v);
        break;
      case 32:
        f.type == U ? append<uint32_t>(out, v) : f.type == S ? append<int32_t>(out, v) : append<float>(out, v);
        break;
      default:
        append<double>(out, v);
    }
  }
  return out;
}

// Reverses encode for the first count samples. Given a whole image it reads just the first line,
// and it never looks at pad bits.
std::vector<double> decode(Format f, const std::vector<uint8_t>& in, size_t count) {
  std::vector<double> out;
  for (size_t i = 0; i < count; ++i) {
    switch (f.bits) {
      case 1:
        // Mirrors the packing: sample 9 is bit 6 of byte 1.
        out.push_back((in[i / 8] >> (7 - i % 8)) & 1);
        break;
      case 8:
        out.push_back(f.type == U ? take<uint8_t>(in, i) : take<int8_t>(in, i));
        break;
      case 16:
        out.push_back(f.type == U ? take<uint16_t>(in, i) : take<int16_t>(in, i));
        break;
      case 32:
        out.push_back(f.type == U ? take<uint32_t>(in, i) : f.type == S ? take<int32_t>(in, i) : take<float>(in, i));
        break;
      default:
        out.push_back(take<double>(in, i));
    }
  }
  return out;
}

// Rounds to float and widens again. 0.1 as a float is not the double 0.1, so an expected value for
// a 32-bit floating target has to go through here to compare equal.
double as_float(double v) { return static_cast<double>(static_cast<float>(v)); }

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
// The distance from 1 to the next larger double, and the tolerance within which scale and offset
// count as the identity.
const double kTiny = 0x1p-52;

// in and out pair up by index, and out is in * scale + offset as the target format stores it. For
// s16 to s8 with scale 0.5, 5 gives 2.5 and is stored as 3, -5 as -3 and -1 as -1.
struct Row {
  const char* what;
  Format from, to;
  double scale, offset;
  std::vector<double> in, out;
};

// Line of samples repeated down to lines lines.
std::vector<uint8_t> repeat(const std::vector<uint8_t>& line, uint64_t lines) {
  std::vector<uint8_t> all;
  for (uint64_t y = 0; y < lines; ++y) all.insert(all.end(), line.begin(), line.end());
  return all;
}

TEST(ConvertDataType, ValuesOfEveryMechanismFollowTheStoreRule) {
  // Storing an integer rounds halves away from zero, clamps to the target range and turns NaN into
  // 0. With scale 1/256, 127 gives 0.496 and stores 0, 128 gives 0.5 and stores 1, and 65535
  // rounds to 256 and is clamped to 255. A 1-bit target is set from 0.5 upwards: 127/255 stays
  // clear, 128/255 is set. A 1-bit source has two possible results, offset and scale + offset, so
  // scale 2.5 with offset -1 stores -1 and 2.
  const std::vector<Row> rows = {
      {"s8 to u8 clamps below", {S, 8}, {U, 8}, 1, 0, {-5, 100, -128, 127}, {0, 100, 0, 127}},
      {"u8 to s8 with offset -128", {U, 8}, {S, 8}, 1, -128, {0, 255, 128}, {-128, 127, 0}},
      {"s16 to s8 clamps", {S, 16}, {S, 8}, 1, 0, {200, -200, -128}, {127, -128, -128}},
      {"s16 to s8 halves away from zero", {S, 16}, {S, 8}, 0.5, 0, {5, -5, 4, -1, 1, -3}, {3, -3, 2, -1, 1, -2}},
      {"s16 to u8 halves up", {S, 16}, {U, 8}, 0.5, 0, {5, -5, 1, 509, 511}, {3, 0, 1, 255, 255}},
      {"f64 to u8: NaN and infinities",
       {F, 64},
       {U, 8},
       1,
       0,
       {kNaN, kInf, -kInf, 254.5, 0.49, 0.5},
       {0, 255, 0, 255, 0, 1}},
      {"f64 to s32 limits",
       {F, 64},
       {S, 32},
       1,
       0,
       {3e9, -3e9, -2.5, 2147483646.5},
       {2147483647, -2147483648.0, -3, 2147483647}},
      {"f64 to u32 limits", {F, 64}, {U, 32}, 1, 0, {5e9, -1, 4294967294.5}, {4294967295.0, 0, 4294967295.0}},
      {"u8 to f32 scale 1/255", {U, 8}, {F, 32}, 1.0 / 255, 0, {255, 0, 51}, {1.0, 0, as_float(51.0 / 255)}},
      {"u8 to u16 scale 257", {U, 8}, {U, 16}, 257, 0, {0, 128, 255}, {0, 32896, 65535}},
      {"u16 to u8 scale 1/256", {U, 16}, {U, 8}, 1.0 / 256, 0, {0, 127, 128, 383, 384, 65535}, {0, 0, 1, 1, 2, 255}},
      {"s8 to s16 scale 256", {S, 8}, {S, 16}, 256, 0, {-128, 127, -1}, {-32768, 32512, -256}},
      {"s16 to s16 scale 2 clamps", {S, 16}, {S, 16}, 2, 0, {-20000, 20000, -3}, {-32768, 32767, -6}},
      {"s16 to u16 scale 1/4", {S, 16}, {U, 16}, 0.25, 0, {-8, 6, 5, 32767}, {0, 2, 1, 8192}},
      {"s16 to s16 scale 1/4 rounds away from zero",
       {S, 16},
       {S, 16},
       0.25,
       0,
       {-6, -5, 6, -32768},
       {-2, -1, 2, -8192}},
      {"u32 to s32", {U, 32}, {S, 32}, 1, 0, {4294967295.0, 5}, {2147483647, 5}},
      {"s32 to u32", {S, 32}, {U, 32}, 1, 0, {-1, 2147483647}, {0, 2147483647}},
      {"f32 to s16 with offset 0.5", {F, 32}, {S, 16}, 1, 0.5, {1, -2, 40000}, {2, -2, 32767}},
      {"f32 to f64", {F, 32}, {F, 64}, 1, 0, {1.5, as_float(0.1)}, {1.5, as_float(0.1)}},
      {"f64 to f32 clamps to FLT_MAX", {F, 64}, {F, 32}, 1, 0, {1e39, -1e39, 0.1}, {FLT_MAX, -FLT_MAX, as_float(0.1)}},
      {"u8 to s32 negated", {U, 8}, {S, 32}, -1, 0, {200, 0}, {-200, 0}},
      {"u16 to u32 scale 65537", {U, 16}, {U, 32}, 65537, 0, {65535, 1}, {4294967295.0, 65537}},
      {"u16 to f64 scale 2^-16", {U, 16}, {F, 64}, 0x1p-16, 0, {65535, 1}, {0.9999847412109375, 0x1p-16}},
      {"scale 1 + 2^-50 is not the identity", {U, 8}, {U, 8}, 1 + 0x1p-50, 0, {255, 3}, {255, 3}},
      {"u8 to u8 offset 2^-50 is not the identity", {U, 8}, {U, 8}, 1, 0x1p-50, {255, 3}, {255, 3}},
      {"u8 to u8 inverted", {U, 8}, {U, 8}, -1, 255, {0, 255, 100}, {255, 0, 155}},
      {"u16 to u16 scale 2 clamps", {U, 16}, {U, 16}, 2, 0, {40000, 3}, {65535, 6}},
      {"u8 to u16 scale 256", {U, 8}, {U, 16}, 256, 0, {255, 1}, {65280, 256}},
      {"u8 to s8 scale 2", {U, 8}, {S, 8}, 2, 0, {100, 20}, {127, 40}},
      {"u16 to s8 scale 1/512", {U, 16}, {S, 8}, 1.0 / 512, 0, {65535, 256, 255}, {127, 1, 0}},
      // 1-bit sources.
      {"1 bit to f32", {U, 1}, {F, 32}, 1, 0, {1, 0, 1, 1, 0, 0, 0, 1, 1, 0}, {1, 0, 1, 1, 0, 0, 0, 1, 1, 0}},
      {"1 bit to u8 scale 255", {U, 1}, {U, 8}, 255, 0, {1, 0, 1}, {255, 0, 255}},
      {"1 bit to u8 scale 255.5", {U, 1}, {U, 8}, 255.5, 0, {1, 0, 1}, {255, 0, 255}},
      {"1 bit to s16 scale 40000", {U, 1}, {S, 16}, 40000, 0, {1, 0}, {32767, 0}},
      {"1 bit to u8 inverted", {U, 1}, {U, 8}, -255, 255, {1, 0}, {0, 255}},
      {"1 bit to s8 scale 2.5 offset -1", {U, 1}, {S, 8}, 2.5, -1, {1, 0}, {2, -1}},
      {"1 bit to u32", {U, 1}, {U, 32}, 4294967295.0, 0, {1, 0}, {4294967295.0, 0}},
      // 1-bit targets.
      {"u8 to 1 bit at one half",
       {U, 8},
       {U, 1},
       1.0 / 255,
       0,
       {127, 128, 0, 255, 200, 1, 130, 129, 128, 127},
       {0, 1, 0, 1, 1, 0, 1, 1, 1, 0}},
      {"f64 to 1 bit: NaN sets nothing", {F, 64}, {U, 1}, 1, 0, {kNaN, 0.5, 0.49, kInf}, {0, 1, 0, 1}},
      {"s16 to 1 bit with offset", {S, 16}, {U, 1}, 1, 0.75, {0, -1, -2}, {1, 0, 0}},
      {"1 bit to 1 bit inverted", {U, 1}, {U, 1}, -1, 1, {1, 0, 0, 1, 1}, {0, 1, 1, 0, 0}},
      {"1 bit to 1 bit all ones", {U, 1}, {U, 1}, 0, 1, {1, 0, 0, 1, 1}, {1, 1, 1, 1, 1}},
      {"1 bit to 1 bit all zeros", {U, 1}, {U, 1}, 0, 0, {1, 0, 0, 1, 1}, {0, 0, 0, 0, 0}},
      {"1 bit to 1 bit unchanged", {U, 1}, {U, 1}, 2, 0, {1, 0, 0, 1, 1}, {1, 0, 0, 1, 1}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const std::vector<uint8_t> line = encode(r.from, r.in);
    // Small images go per sample; above 2^bits samples 8- and 16-bit sources take the table.
    std::vector<uint64_t> heights = {1};
    // The division rounds down, so adding 1 makes the sample count exceed 2^bits. Four 8-bit
    // samples need 256 / 4 + 1 = 65 lines, 260 samples in all; four 16-bit samples need 16385
    // lines.
    if (r.from.bits == 8 || r.from.bits == 16) heights.push_back(((uint64_t{1} << r.from.bits) / r.in.size()) + 1);
    for (uint64_t height : heights) {
      SCOPED_TRACE(height);
      Image image{r.in.size(), height, r.from.bits, 1, r.from.type};
      // The general operation picks the mechanism itself, and both heights must give the same
      // values.
      Outcome o = run(image, repeat(line, height), [&](CIP_Manager* m, CIP_Engine* in) {
        return CIP_ConvertDataType(m).engine(in, r.to.type, r.to.bits, r.scale, r.offset);
      });
      ASSERT_TRUE(o.built) << o.text;
      EXPECT_EQ(o.code, 0u) << o.text;
      EXPECT_EQ(o.bits, r.to.bits);
      // Output lines are rounded up to whole bytes, so ten 1-bit samples take 2.
      const uint64_t out_line = (r.in.size() * r.to.bits + 7) / 8;
      // Has to stop the test on a mismatch, because the checks below read a full line from
      // o.bytes.
      ASSERT_EQ(o.bytes.size(), out_line * height);
      // The comparison is exact for floating targets too. The expected lists contain no NaN, which
      // would never compare equal.
      EXPECT_EQ(decode(r.to, o.bytes, r.in.size()), r.out);
      // Each further line must repeat the first, so decoding one line is enough to vouch for the
      // whole image.
      EXPECT_EQ(o.bytes, repeat(std::vector<uint8_t>(o.bytes.begin(), o.bytes.begin() + out_line), height));
      // Pad bits are 0 (the inverting and constant 1-bit paths are left to their own tests).
      if (r.to.bits == 1 && r.from.bits != 1) {
        EXPECT_EQ(o.bytes, repeat(encode(r.to, r.out), height));
      }
      EXPECT_EQ(o.leaked, 0u);
    }
    // The per-sample engines on their own give the same values.
    if (r.from.bits != 1 && r.to.bits != 1) {
      // Calls the per-sample operation directly with one line, so a fault in it cannot hide behind
      // the choice made by the general operation.
      Outcome o = run({r.in.size(), 1, r.from.bits, 1, r.from.type}, line, [&](CIP_Manager* m, CIP_Engine* in) {
        return CIP_ConvertDataType8xNbits(m).engine(in, r.to.type, r.to.bits, r.scale, r.offset);
      });
      ASSERT_TRUE(o.built) << o.text;
      EXPECT_EQ(decode(r.to, o.bytes, r.in.size()), r.out);
    } else if (r.from.bits == 1 && r.to.bits != 1) {
      // Does the same for the 1-bit source operation. Rows with a 1-bit target enter neither
      // branch and are checked through the general operation above.
      Outcome o = run({r.in.size(), 1, 1}, line, [&](CIP_Manager* m, CIP_Engine* in) {
        return CIP_ConvertDataTypeFrom1bit(m).engine(in, r.to.type, r.to.bits, r.scale, r.offset);
      });
      ASSERT_TRUE(o.built) << o.text;
      EXPECT_EQ(decode(r.to, o.bytes, r.in.size()), r.out);
    }
  }
}

TEST(ConvertDataType, IdentityWithinTwoToTheMinus52ReturnsTheInput) {
  // same says whether the input engine itself is expected back. The target format equals the
  // source format in each row, so scale and offset alone decide.
  struct Case {
    Format f;
    double scale, offset;
    bool same;
  };
  // One step of 2^-52 away from scale 1 or offset 0 still counts as the identity, in either
  // direction and for both together; four steps do not.
  const Case cases[] = {
      {{U, 8}, 1, 0, true},
      {{U, 8}, 1 + kTiny, 0, true},
      {{U, 8}, 1 - kTiny, kTiny, true},
      {{U, 8}, 1 + 4 * kTiny, 0, false},
      {{U, 8}, 1, 4 * kTiny, false},
      {{F, 64}, 1, -kTiny, true},
      {{U, 4}, 1, 0, true},  // even a depth nothing else supports
  };
  for (const Case& c : cases) {
    // 4 x 2 pixels are 8 samples, so the byte count equals the depth. For the 4-bit row that is 4
    // bytes, 2 for each line.
    Outcome o = run({4, 2, c.f.bits, 1, c.f.type}, std::vector<uint8_t>(c.f.bits * 8 / 8, 7),
                    [&](CIP_Manager* m, CIP_Engine* in) {
                      return CIP_ConvertDataType(m).engine(in, c.f.type, c.f.bits, c.scale, c.offset);
                    });
    EXPECT_EQ(o.same_engine, c.same) << c.scale << " " << c.offset;
    // The rows that are not the identity must build a real conversion without an error, even
    // though scale and offset differ from it by less than any 8-bit sample could show.
    EXPECT_EQ(o.code, 0u) << o.text;
  }
}

TEST(ConvertDataType, Refusals) {
  // build calls the operation in full, because the rows differ in the class they call and some
  // pass null in place of the engine they are given.
  struct Case {
    const char* what;
    Image image;
    std::function<CIP_Engine*(CIP_Manager*, CIP_Engine*)> build;
    uint32_t code;
    const char* text;
  };
  // The text shows where each pair of depths is sent: a 1-bit source to the From1bit engine, a
  // 1-bit target to the To1bit engine, 1 bit to 1 bit to ConvertDataType1bit, and the rest to the
  // 8xNbits engine. Unsupported depths are found there, in initiate(), while null arguments are
  // reported by the operation that was called.
  const Case cases[] = {
      {"null target type",
       {4, 1},
       [](CIP_Manager* m, CIP_Engine* in) { return CIP_ConvertDataType(m).engine(in, nullptr, 8, 2, 0); },
       0x80800000,
       "CIP_ConvertDataType::engine()"},
      {"null input",
       {4, 1},
       [](CIP_Manager* m, CIP_Engine*) { return CIP_ConvertDataType(m).engine(nullptr, U, 8, 2, 0); },
       0x80800000,
       "CIP_ConvertDataType::engine()"},
      {"4-bit to 8-bit",
       {4, 1, 4},
       [](CIP_Manager* m, CIP_Engine* in) { return CIP_ConvertDataType(m).engine(in, U, 8, 3, 0); },
       0x81000000,
       "CIP_ConvertDataType8xNbitsEngine::initiate()"},
      {"1 bit to 4 bits",
       {4, 1, 1},
       [](CIP_Manager* m, CIP_Engine* in) { return CIP_ConvertDataType(m).engine(in, U, 4, 3, 0); },
       0x81000000,
       "CIP_ConvertDataTypeFrom1bitEngine::initiate()"},
      {"2-bit to 1 bit",
       {4, 1, 2},
       [](CIP_Manager* m, CIP_Engine* in) { return CIP_ConvertDataType(m).engine(in, U, 1, 1, 0); },
       0x81000000,
       "CIP_ConvertDataTypeTo1bitEngine::initiate()"},
      {"8-bit to 24-bit",
       {4, 1, 8},
       [](CIP_Manager* m, CIP_Engine* in) { return CIP_ConvertDataType(m).engine(in, S, 24, 3, 0); },
       0x81000000,
       "CIP_ConvertDataType8xNbitsEngine::initiate()"},
      {"palette 8-bit",
       {4, 1, 8, 1, U, true},
       [](CIP_Manager* m, CIP_Engine* in) { return CIP_ConvertDataType8xNbits(m).engine(in, U, 16, 3, 0); },
       0x81000000,
       "CIP_ConvertDataType8xNbitsEngine::initiate()"},
      {"palette 1-bit to 1-bit",
       {4, 1, 1, 1, U, true},
       [](CIP_Manager* m, CIP_Engine* in) { return CIP_ConvertDataType(m).engine(in, U, 1, -1, 1); },
       0x81000000,
       "CIP_ConvertDataType1bit::engine()"},
      {"null input, 8xN",
       {4, 1},
       [](CIP_Manager* m, CIP_Engine*) { return CIP_ConvertDataType8xNbits(m).engine(nullptr, U, 8, 1, 0); },
       0x80800000,
       "CIP_ConvertDataType8xNbits::engine()"},
      {"null input, from 1 bit",
       {4, 1},
       [](CIP_Manager* m, CIP_Engine*) { return CIP_ConvertDataTypeFrom1bit(m).engine(nullptr, U, 8, 1, 0); },
       0x80800000,
       "CIP_ConvertDataTypeFrom1bit::engine()"},
      {"null input, to 1 bit",
       {4, 1},
       [](CIP_Manager* m, CIP_Engine*) { return CIP_ConvertDataTypeTo1bit(m).engine(nullptr, U, 1, 0); },
       0x80800000,
       "CIP_ConvertDataTypeTo1bit::engine()"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Evaluated from left to right: the line is rounded up to bytes first and then multiplied by
    // the height. Four 2-bit samples take 1 byte.
    uint64_t bytes = (c.image.width * c.image.bits + 7) / 8 * c.image.height;
    Outcome o = run(c.image, std::vector<uint8_t>(bytes, 1), c.build);
    EXPECT_FALSE(o.built);
    EXPECT_EQ(o.code, c.code);
    EXPECT_EQ(o.text, c.text);
    EXPECT_EQ(o.leaked, 0u);
  }
}

TEST(ConvertDataType, FailedAllocationsLeaveNothingBehind) {
  // Each row leads the general operation down a different path, since each path allocates its own
  // objects and has its own clean-up.
  struct Case {
    Image image;
    Format to;
    double scale;
  };
  // The first image has 600 samples and the second 6, on either side of the 256 at which 8-bit
  // sources switch to a table. The last two start from 1 bit, and scale 0 makes the final one a
  // constant image.
  const Case cases[] = {
      {{300, 2}, {U, 16}, 257}, {{3, 2}, {F, 32}, 0.5}, {{12, 2, 1}, {U, 8}, 255}, {{12, 2, 1}, {U, 1}, 0}};
  for (const Case& c : cases)
    for (uint64_t n = 1; n < 40; ++n) {
      uint64_t bytes = (c.image.width * c.image.bits + 7) / 8 * c.image.height;
      // n is the number of the allocation that is made to fail.
      Outcome o = run(
          c.image, std::vector<uint8_t>(bytes, 1),
          [&](CIP_Manager* m, CIP_Engine* in) {
            return CIP_ConvertDataType(m).engine(in, c.to.type, c.to.bits, c.scale, 0);
          },
          n);
      // Checked before leaving the loop, so the run that finally succeeds is tested for leaks as
      // well.
      EXPECT_EQ(o.leaked, 0u);
      // A status of 0 means that the failure no longer struck, so larger values of n would add
      // nothing. The break leaves the inner loop and the next case starts again at 1; the limit of
      // 40 keeps the loop finite.
      if (o.code == 0) break;
    }
}

}  // namespace
