// Shifting between the six integer sample types, wrapping and limiting, against
// the exact value computed here in wide arithmetic.
#include <gtest/gtest.h>

#include <limits>
#include <tuple>

#include "core/shiftdata/cip_shiftdata.h"
#include "core/shiftdata/cip_shiftdatanl.h"
#include "core/shiftdata/cip_shiftdatawl.h"
#include "sample_run.h"

using namespace cip;
using namespace sample_test;

namespace {

// Serves as a list of types only; the values in the tuple are never read.
typedef std::tuple<signed char, unsigned char, short, unsigned short, int, unsigned int> SampleTypes;

// The result is a shared instance, so check_pair can compare data types by pointer.
template <class T>
const CIP_DataType* data_type_of() {
  return std::is_signed_v<T> ? CIP_DataType_s_integer::instance() : CIP_DataType_u_integer::instance();
}

// x * 2^shift, a right shift rounding half away from zero.
__int128 exact(int64_t x, int shift) {
  // Multiplying avoids a left shift of a negative value, which is undefined before C++20. The
  // largest case, (2^32 - 1) * 2^31, stays just below 2^63, so nothing is lost.
  if (shift >= 0) return static_cast<__int128>(x) * (static_cast<__int128>(1) << shift);
  // Rounding works on the magnitude and puts the sign back afterwards. For x = -3 and shift = -1,
  // half is 1, (3 + 1) >> 1 is 2 and the result is -2; shifting -3 + 1 directly would give -1. A
  // shift of 0 never gets here, so the count -shift - 1 is not negative.
  __int128 half = static_cast<__int128>(1) << (-shift - 1);
  __int128 mag = x < 0 ? -static_cast<__int128>(x) : x;
  __int128 r = (mag + half) >> -shift;
  return x < 0 ? -r : r;
}

// Keeps the low bits of the value: 200 becomes 0xC8, which is -56 as a signed char, and 0x1234
// becomes 0x34 in 8 bits.
template <class Out>
Out wrapped(__int128 v) {
  return static_cast<Out>(static_cast<uint64_t>(v));
}

// Both comparisons are made in 128 bits, so a negative value is compared correctly with the 0
// minimum of an unsigned type; -32 gives 0. The final cast then only sees values that fit.
template <class Out>
Out limited(__int128 v) {
  if (v < std::numeric_limits<Out>::min()) return std::numeric_limits<Out>::min();
  if (v > std::numeric_limits<Out>::max()) return std::numeric_limits<Out>::max();
  return static_cast<Out>(v);
}

// Edges of the type, small values around 0 and halves for the rounding.
template <class In>
std::vector<In> samples() {
  // int64_t holds the limits of all six types, including the unsigned 32-bit maximum, so the list
  // can be written once for all of them.
  const int64_t lo = std::numeric_limits<In>::min(), hi = std::numeric_limits<In>::max();
  std::vector<int64_t> wanted = {lo, lo + 1, lo / 2, lo / 2 - 1, -5, -3, -2, -1, 0, 1, 2, 3, 5, 100,
                                 hi / 2, hi / 2 + 1, hi - 1, hi, hi / 3, (hi / 4) * 3 + 1, 0x55, -0x55};
  std::vector<In> v;
  // Values outside In are dropped, not wrapped, so the negative ones vanish for unsigned types.
  // The padding with 7 makes the count a multiple of three, which check_pair needs for whole
  // pixels. Duplicates, such as lo and 0 for unsigned types, do no harm.
  for (int64_t w : wanted)
    if (w >= lo && w <= hi) v.push_back(static_cast<In>(w));
  while (v.size() % 3) v.push_back(static_cast<In>(7));
  return v;
}

// Sends the sample values through CIP_ShiftData as a small image and compares each result with
// exact(), followed by wrapped() or limited().
template <class In, class Out>
void check_pair(int shift, bool limit) {
  std::vector<In> in = samples<In>();
  // Three samples per pixel and two lines: each line holds spp x width samples.
  std::vector<In> image = in;
  // The second line holds the same values in reverse, so most values are also tried at another
  // place in the line.
  image.insert(image.end(), in.rbegin(), in.rend());
  Image header;
  header.width = in.size() / 3;
  header.height = 2;
  header.samples = 3;
  header.bits = sizeof(In) * 8;
  header.type = data_type_of<In>();
  Outcome out = run(header, bytes_of(image), [&](CIP_Manager* m, CIP_Engine* e) {
    return CIP_ShiftData(m).engine(e, data_type_of<Out>(), sizeof(Out) * 8, static_cast<int16_t>(shift), limit);
  });
  // The template types don't appear in the check messages, so the trace names depth and sign of
  // both sides.
  SCOPED_TRACE(testing::Message() << "shift " << shift << (limit ? " limited" : " wrapped") << " in "
                                  << sizeof(In) * 8 << (std::is_signed_v<In> ? "s" : "u") << " out "
                                  << sizeof(Out) * 8 << (std::is_signed_v<Out> ? "s" : "u"));
  // A fatal check only leaves this call of check_pair; the remaining pairs and shifts still run.
  ASSERT_TRUE(out.built);
  EXPECT_EQ(out.code, 0u) << out.text;
  EXPECT_EQ(out.leaked, 0u);
  EXPECT_EQ(out.bits, sizeof(Out) * 8);
  EXPECT_EQ(out.type, data_type_of<Out>());
  std::vector<Out> expected;
  for (In x : image) {
    // Rounding comes first, wrapping or limiting second. In 8 unsigned bits, 255 shifted by -1 is
    // 128 either way, while shifted by 1 it is 510, which wraps to 254 and is limited to 255.
    __int128 v = exact(x, shift);
    expected.push_back(limit ? limited<Out>(v) : wrapped<Out>(v));
  }
  std::vector<Out> got = values_of<Out>(out.bytes);
  // Must be fatal, since the loop below indexes both vectors by the size of got.
  ASSERT_EQ(got.size(), expected.size());
  // The casts make gtest print 8-bit samples as numbers instead of characters.
  for (size_t i = 0; i < got.size(); ++i)
    EXPECT_EQ(static_cast<int64_t>(got[i]), static_cast<int64_t>(expected[i])) << "sample " << i << " = "
                                                                               << static_cast<int64_t>(image[i]);
}

template <class In, class Out>
void check_all_shifts() {
  // 31 is the largest distance accepted in either direction; the refusal test below shows 32 and
  // -32 being turned down.
  for (int shift : {-31, -1, 0, 1, 31})
    for (bool limit : {false, true}) check_pair<In, Out>(shift, limit);
}

template <class In>
void check_row() {
  // The lambda uses only the types of its arguments: decltype(out) is a plain type because auto
  // takes them by value, and the fold over the comma runs the output types one after another.
  std::apply([](auto... out) { (check_all_shifts<In, decltype(out)>(), ...); }, SampleTypes{});
}

// Six input by six output types, five shifts and two modes make 360 calls of check_pair.
TEST(ShiftData, AllTypePairsMatchExactValue) {
  std::apply([](auto... in) { (check_row<decltype(in)>(), ...); }, SampleTypes{});
}

// The expected values are written out by hand, so an error in exact(), wrapped() or limited()
// can't hide here. The -8 pair sits on the rounding border: (128 + 128) >> 8 is 1, (127 + 128) >>
// 8 is 0.
TEST(ShiftData, WorkedValues) {
  struct Case {
    int in_bits;
    bool in_signed;
    int out_bits;
    bool out_signed;
    int shift;
    bool limit;
    int64_t x, expected;
  } cases[] = {
      {16, false, 8, false, 0, false, 0x1234, 0x34}, {16, false, 8, false, 0, true, 0x1234, 255},
      {16, false, 8, true, 0, true, 0x1234, 127},    {8, false, 8, false, -1, false, 255, 128},
      {8, true, 8, true, -1, false, -3, -2},         {8, false, 16, false, -8, false, 128, 1},
      {8, false, 16, false, -8, true, 127, 0},       {8, true, 8, true, 1, false, 100, -56},
      {8, true, 8, true, 1, true, 100, 127},         {8, true, 8, true, 1, true, -100, -128},
      {8, true, 32, false, 5, true, -1, 0},          {16, false, 16, true, 0, true, 40000, 32767},
      {32, true, 32, true, 1, true, INT32_MIN, INT32_MIN},
      {32, true, 32, true, 1, true, 1073741824, INT32_MAX},
      {32, false, 32, false, 31, true, 2, UINT32_MAX},
  };
  for (const Case& c : cases) {
    // Width, height and samples keep the defaults of Image; the data holds a single sample.
    Image header;
    header.bits = static_cast<uint16_t>(c.in_bits);
    header.type = c.in_signed ? CIP_DataType_s_integer::instance() : CIP_DataType_u_integer::instance();
    std::vector<uint8_t> data(c.in_bits / 8);
    // Copies the low bytes of x, which come first on a little-endian host: -3 in 8 bits becomes
    // 0xFD.
    std::memcpy(data.data(), &c.x, data.size());
    const CIP_DataType* out_type = c.out_signed ? CIP_DataType_s_integer::instance() : CIP_DataType_u_integer::instance();
    Outcome out = run(header, data, [&](CIP_Manager* m, CIP_Engine* e) {
      return CIP_ShiftData(m).engine(e, out_type, static_cast<uint16_t>(c.out_bits), static_cast<int16_t>(c.shift),
                                     c.limit);
    });
    // The size has to be right before the bytes are copied into the 8-byte got below.
    ASSERT_EQ(out.bytes.size(), static_cast<size_t>(c.out_bits / 8)) << out.text;
    // Starting at zero leaves the bytes above the sample clear.
    int64_t got = 0;
    std::memcpy(&got, out.bytes.data(), out.bytes.size());
    // Restores the sign of a narrow result: the byte 0xC8 is read as 200, bit 7 is set, and 200 -
    // 256 gives -56.
    if (c.out_signed && c.out_bits < 64 && (got >> (c.out_bits - 1)) & 1) got -= int64_t{1} << c.out_bits;
    EXPECT_EQ(got, c.expected) << c.x << " shift " << c.shift << (c.limit ? " limited" : " wrapped");
  }
}

// The input engine may be handed back only if type, depth and values all stay. A change from
// unsigned to signed needs a new engine even though these bytes come out the same.
TEST(ShiftData, SameTypeWithoutShiftAnswersInput) {
  for (bool limit : {false, true}) {
    Image header;
    header.bits = 16;
    Outcome same = run(header, {1, 2}, [&](CIP_Manager* m, CIP_Engine* e) {
      return CIP_ShiftData(m).engine(e, CIP_DataType_u_integer::instance(), 16, 0, limit);
    });
    EXPECT_TRUE(same.same_engine);
    Outcome other = run(header, {1, 2}, [&](CIP_Manager* m, CIP_Engine* e) {
      return CIP_ShiftData(m).engine(e, CIP_DataType_s_integer::instance(), 16, 0, limit);
    });
    EXPECT_TRUE(other.built && !other.same_engine);
    // The sample is 0x0201 = 513, which fits both types, so limiting and wrapping agree.
    EXPECT_EQ(other.bytes, (std::vector<uint8_t>{1, 2}));
  }
}

TEST(ShiftData, RefusesWhatItCannotShift) {
  const CIP_DataType* u = CIP_DataType_u_integer::instance();
  const CIP_DataType* s = CIP_DataType_s_integer::instance();
  const CIP_DataType* f = CIP_DataType_floating::instance();
  // In these rows 0x80800000 goes with a shift of 32 or -32, and 0x81000000 with a depth, sample
  // type or palette that isn't supported.
  struct Case {
    uint16_t in_bits;
    const CIP_DataType* in_type;
    bool palette;
    const CIP_DataType* out_type;
    uint16_t out_bits;
    int16_t shift;
    bool limit;
    uint32_t code;
    const char* text;
  } cases[] = {
      {8, u, false, u, 8, 32, false, 0x80800000u, "CIP_ShiftDataNLEngine::initiate()"},
      {8, u, false, u, 8, -32, false, 0x80800000u, "CIP_ShiftDataNLEngine::initiate()"},
      {8, u, false, u, 16, 32, true, 0x80800000u, "CIP_ShiftDataWLEngine::initiate()"},
      // A shift the wrapping engine can take is handed to it by the limiting operation.
      {8, s, false, s, 16, -32, true, 0x80800000u, "CIP_ShiftDataNLEngine::initiate()"},
      {8, u, false, u, 24, 0, false, 0x81000000u, "CIP_ShiftDataNLEngine::initiate()"},
      {8, u, false, f, 32, 0, false, 0x81000000u, "CIP_ShiftDataNLEngine::initiate()"},
      {4, u, false, u, 8, 0, false, 0x81000000u, "CIP_ShiftDataNLEngine::initiate()"},
      {2, u, false, u, 8, 7, true, 0x81000000u, "CIP_ShiftDataWLEngine::initiate()"},
      {32, f, false, u, 8, 0, true, 0x81000000u, "CIP_ShiftDataWLEngine::initiate()"},
      {8, u, true, u, 16, 0, false, 0x81000000u, "CIP_ShiftDataNLEngine::initiate()"},
  };
  for (const Case& c : cases) {
    Image header;
    header.width = 4;
    header.bits = c.in_bits;
    header.type = c.in_type;
    header.palette = c.palette;
    // Four samples packed into whole bytes: 1 byte at 2 bits, 2 at 4 bits, 16 at 32 bits.
    std::vector<uint8_t> data((4 * c.in_bits + 7) / 8, 0);
    Outcome out = run(header, data, [&](CIP_Manager* m, CIP_Engine* e) {
      return CIP_ShiftData(m).engine(e, c.out_type, c.out_bits, c.shift, c.limit);
    });
    EXPECT_FALSE(out.built) << c.text;
    EXPECT_EQ(out.code, c.code) << c.text;
    EXPECT_EQ(out.text, c.text);
    EXPECT_EQ(out.leaked, 0u);
  }
}

// Going from 16-bit unsigned to 8-bit signed makes sure an engine is really built and the input
// isn't simply handed back.
TEST(ShiftData, EveryFailedAllocationEndsCleanly) {
  for (bool limit : {false, true}) {
    Image header;
    header.width = 3;
    header.bits = 16;
    bool reached_success = false;
    // The first n without an error ends the loop, because by then no allocation is left to fail.
    // Running into the bound leaves reached_success false.
    for (uint64_t n = 1; n < 100 && !reached_success; ++n) {
      Outcome out = run(
          {{header, {1, 2, 3, 4, 5, 6}}},
          [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) {
            return CIP_ShiftData(m).engine(e[0], CIP_DataType_s_integer::instance(), 8, -1, limit);
          },
          n);
      EXPECT_EQ(out.leaked, 0u) << n;
      reached_success = out.code == 0;
      if (!reached_success) {
        EXPECT_EQ(out.code, 0x80010000u) << n << " " << out.text;
      }
    }
    EXPECT_TRUE(reached_success);
  }
}

// Calls the wrapping and the limiting operation directly, since each has its own null check and
// reports its own name.
TEST(ShiftData, RefusesMissingInput) {
  cip_test::TestManager manager;
  EXPECT_EQ(CIP_ShiftDataNL(&manager).engine(nullptr, CIP_DataType_u_integer::instance(), 8, 1), nullptr);
  EXPECT_STATUS(manager, 0x80800000u, "CIP_ShiftDataNL::engine()");
  // Clears the first error so that the second check judges only the second call.
  manager.clear();
  EXPECT_EQ(CIP_ShiftDataWL(&manager).engine(nullptr, CIP_DataType_u_integer::instance(), 8, 1), nullptr);
  EXPECT_STATUS(manager, 0x80800000u, "CIP_ShiftDataWL::engine()");
}

}  // namespace
