// Pixel operator engines: 1-bit overwrite against pnmpaste and a bit-by-bit
// model, saturating arithmetic on samples, masks and refusals.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>

#include "core/operation/cip_oppixels1masked.h"
#include "core/operation/cip_oppixels1unmasked.h"
#include "core/operation/cip_oppixels8xnbitsmasked.h"
#include "core/operation/cip_oppixels8xnbitsunmasked.h"
#include "sample_run.h"

using namespace cip;
using namespace sample_test;

namespace {

typedef CIP_PixelOperator Op;

// The cast makes the whole product 64-bit before rounding up. Seven pixels of three 1-bit samples
// are 21 bits, so 3 bytes.
uint64_t line_bytes(const Image& im) { return (uint64_t{im.samples} * im.bits * im.width + 7) / 8; }

std::vector<uint8_t> random_bytes(size_t n, uint32_t seed) {
  // A fixed seed gives the same mt19937 sequence on each run, so a failing case can be repeated.
  std::mt19937 rng(seed);
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = static_cast<uint8_t>(rng());
  return v;
}

// Random 1-bit lines whose pad bits are 0 (as PBM files have them).
std::vector<uint8_t> clean_bits(const Image& im, uint32_t seed) {
  std::vector<uint8_t> v = random_bytes(line_bytes(im) * im.height, seed);
  uint64_t used = im.width * im.samples % 8;
  // For 29 pixels, 5 bits of the last byte are used and 0xFF << 3 cut to a byte is 0xF8. When no
  // bits are left over the last byte is full, and the mask would be 0xFF << 8, which the cast
  // turns into 0 and which would wipe it; hence the test.
  if (used)
    for (uint64_t y = 0; y < im.height; ++y) v[(y + 1) * line_bytes(im) - 1] &= static_cast<uint8_t>(0xFF << (8 - used));
  return v;
}

Image bits_image(uint64_t width, uint64_t height, uint16_t samples = 1) {
  Image im;
  im.width = width;
  im.height = height;
  im.bits = 1;
  im.samples = samples;
  return im;
}

// Runs a builder over the given inputs at (x, y).
template <class Builder>
Outcome run_op(const std::vector<Input>& inputs, uint64_t x, uint64_t y) {
  return run(inputs, [&](CIP_Manager* m, std::vector<CIP_Engine*>& engines) {
    // The position in the list gives each input its role: base first, then overlay, then the mask
    // if there is one.
    CIP_Vector<CIP_Engine*> v(m);
    for (CIP_Engine* e : engines) v.push_back(e);
    return Builder(m).engine(v, x, y);
  });
}

// The index b counts samples from the start of the line, not pixels, and bit 0 is the most
// significant bit of the first byte.
bool bit(const std::vector<uint8_t>& data, uint64_t line_bytes, uint64_t y, uint64_t b) {
  return (data[y * line_bytes + b / 8] >> (7 - b % 8)) & 1;
}

// Every bit of the base, pad bits included, replaced inside the overlay's
// rectangle (cut at the base's edges) by the overlay's, where the mask allows.
std::vector<uint8_t> bit_model(const Input& base, const Input& overlay, const Input* mask, uint64_t x, uint64_t y) {
  std::vector<uint8_t> out = base.data;
  const uint64_t s = base.image.samples, lb = line_bytes(base.image), ob = line_bytes(overlay.image);
  // Both loops stop at the nearer of the two edges, and do not run at all if the overlay starts
  // outside the base. A 9x9 overlay at (7, 3) on a 13x5 base touches 6 columns and 2 rows.
  for (uint64_t row = y; row < std::min(base.image.height, y + overlay.image.height); ++row)
    for (uint64_t b = x * s; b < s * std::min(base.image.width, x + overlay.image.width); ++b) {
      uint64_t ob_bit = b - x * s, orow = row - y;
      // The mask has the overlay's size, so it shares the overlay's line length and bit index. A 0
      // bit keeps the base.
      if (mask && !bit(mask->data, ob, orow, ob_bit)) continue;
      uint8_t& byte = out[row * lb + b / 8];
      uint8_t m = static_cast<uint8_t>(0x80 >> (b % 8));
      byte = bit(overlay.data, ob, orow, ob_bit) ? (byte | m) : (byte & ~m);
    }
  return out;
}

void write_pbm(const std::string& path, const Input& in) {
  std::ofstream f(path, std::ios::binary);
  f << "P4\n" << in.image.width << ' ' << in.image.height << '\n';
  // The data can be written as it is because its lines are already packed into whole bytes, as in
  // the file format.
  f.write(reinterpret_cast<const char*>(in.data.data()), static_cast<std::streamsize>(in.data.size()));
}

std::vector<uint8_t> read_pbm(const std::string& path, uint64_t width, uint64_t height) {
  std::ifstream f(path, std::ios::binary);
  std::string magic;
  uint64_t w = 0, h = 0;
  f >> magic >> w >> h;
  // Takes the single whitespace character after the height; left in place, it would be read as the
  // first pixel byte and shift the rest by one.
  f.get();
  // A wrong header or a short read gives an empty vector, which the caller asserts against before
  // comparing.
  if (magic != "P4" || w != width || h != height) return {};
  std::vector<uint8_t> v((width + 7) / 8 * height);
  f.read(reinterpret_cast<char*>(v.data()), static_cast<std::streamsize>(v.size()));
  return static_cast<size_t>(f.gcount()) == v.size() ? v : std::vector<uint8_t>{};
}

TEST(OpPixels1, OverwriteMatchesPnmpaste) {
  char pattern[] = "/tmp/cip_oppixels_XXXXXX";
  // mkdtemp() writes the final name into its argument, so pattern is a writable array, and it is
  // copied to dir only afterwards.
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  struct Case {
    // These overlays lie wholly inside the 29x7 base, with starts both on and off byte boundaries.
    // The 21x7 one at x = 8 ends exactly at the right edge, 8 + 21 = 29. Overlays that reach past
    // an edge are left to the bit model.
    uint64_t w, h, x, y;
  } cases[] = {{2, 3, 3, 1}, {16, 4, 5, 2}, {12, 5, 8, 0}, {21, 7, 8, 0}, {3, 1, 5, 6}, {24, 2, 3, 3}};
  const Input base{bits_image(29, 7), clean_bits(bits_image(29, 7), 1)};
  write_pbm(dir + "/base.pbm", base);
  uint32_t seed = 10;
  for (const Case& c : cases) {
    Input overlay{bits_image(c.w, c.h), clean_bits(bits_image(c.w, c.h), ++seed)};
    write_pbm(dir + "/overlay.pbm", overlay);
    // pnmpaste takes the overlay and its position first and the base last. Its messages are
    // discarded, so the assertion prints the command instead.
    std::string cmd = "pnmpaste -replace " + dir + "/overlay.pbm " + std::to_string(c.x) + " " + std::to_string(c.y) +
                      " " + dir + "/base.pbm > " + dir + "/out.pbm 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::vector<uint8_t> expected = read_pbm(dir + "/out.pbm", 29, 7);
    ASSERT_FALSE(expected.empty());
    Outcome out = run_op<CIP_OpPixels1UnMasked<Op::Overwrite>>({base, overlay}, c.x, c.y);
    EXPECT_EQ(out.code, 0u) << out.text;
    EXPECT_EQ(out.bytes, expected) << "x " << c.x << " y " << c.y << " width " << c.w;
    EXPECT_EQ(out.leaked, 0u);
  }
  std::filesystem::remove_all(dir);
}

TEST(OpPixels1, MatchesBitModelAtEdgesWithMasksAndPadBits) {
  struct Case {
    // Read a row as base size, samples, overlay size, position and masked. Overlays wider than the
    // base, higher than what is left below y, and multi-sample pixels that start inside a byte are
    // included: x = 2 with three samples starts at bit 6.
    uint64_t bw, bh;
    uint16_t samples;
    uint64_t ow, oh, x, y;
    bool masked;
  } cases[] = {
      {20, 4, 1, 12, 2, 8, 1, false}, {21, 3, 1, 16, 3, 5, 0, false}, {13, 5, 1, 9, 9, 7, 3, false},
      {13, 5, 1, 30, 2, 0, 0, false}, {10, 2, 1, 1, 1, 9, 1, false},  {7, 3, 3, 4, 2, 2, 1, false},
      {21, 4, 1, 16, 3, 5, 1, true},  {19, 4, 1, 5, 4, 14, 2, true},  {9, 3, 3, 3, 3, 5, 0, true},
      {16, 2, 1, 8, 2, 0, 0, true},   {64, 2, 1, 40, 2, 11, 0, true},
  };
  uint32_t seed = 100;
  for (const Case& c : cases) {
    // Random pad bits in the base: they must come out unchanged.
    Image bi = bits_image(c.bw, c.bh, c.samples);
    Input base{bi, random_bytes(line_bytes(bi) * c.bh, ++seed)};
    Image oi = bits_image(c.ow, c.oh, c.samples);
    // The overlay and the mask have random pad bits too. The model never reads those, so an engine
    // that let them into the result would differ.
    Input overlay{oi, random_bytes(line_bytes(oi) * c.oh, ++seed)};
    Input mask{oi, random_bytes(line_bytes(oi) * c.oh, ++seed)};
    mask.image.samples = c.samples;
    Outcome out = c.masked ? run_op<CIP_OpPixels1Masked<Op::Overwrite>>({base, overlay, mask}, c.x, c.y)
                           : run_op<CIP_OpPixels1UnMasked<Op::Overwrite>>({base, overlay}, c.x, c.y);
    EXPECT_EQ(out.code, 0u) << out.text;
    EXPECT_EQ(out.bytes, bit_model(base, overlay, c.masked ? &mask : nullptr, c.x, c.y))
        << c.bw << "x" << c.bh << " overlay " << c.ow << "x" << c.oh << " at " << c.x << "," << c.y;
    EXPECT_EQ(out.leaked, 0u);
  }
}

TEST(OpPixels1, RefusesPositionAtOrRightOfBase) {
  // The first column past a 16-pixel base is already refused, as is a huge position. The
  // whole-byte operators behave differently: a later test gives them x = 9 on a base 5 wide and
  // gets the base back.
  for (uint64_t x : {uint64_t{16}, uint64_t{17}, uint64_t{1} << 62}) {
    Input base{bits_image(16, 2), std::vector<uint8_t>(4, 0)};
    Input overlay{bits_image(8, 2), std::vector<uint8_t>(2, 0xFF)};
    Outcome out = run_op<CIP_OpPixels1UnMasked<Op::Overwrite>>({base, overlay}, x, 0);
    EXPECT_FALSE(out.built);
    EXPECT_EQ(out.code, 0x80800000u);
    EXPECT_EQ(out.text, "CIP_OpPixels1Engine::initiate()");
    EXPECT_EQ(out.leaked, 0u);
  }
}

// Makes a single line with one sample per value. Floating types are tested first, so is_signed
// matters only for integers; std::is_signed_v is also true for float and double.
template <class T>
Input samples_input(const std::vector<T>& values, bool is_signed) {
  Image im;
  im.width = values.size();
  im.bits = sizeof(T) * 8;
  im.type = std::is_floating_point_v<T> ? CIP_DataType_floating::instance()
            : is_signed                 ? CIP_DataType_s_integer::instance()
                                        : CIP_DataType_u_integer::instance();
  return Input{im, bytes_of(values)};
}

// op(b[i], o[i]) for each pair, through a one-line base and overlay at (0, 0).
template <class OPBin, class T>
std::vector<T> apply_op(const std::vector<T>& b, const std::vector<T>& o) {
  Outcome out = run_op<CIP_OpPixels8xNBitsUnMasked<OPBin, T>>(
      {samples_input(b, std::is_signed_v<T>), samples_input(o, std::is_signed_v<T>)}, 0, 0);
  // These are EXPECT checks because the ASSERT forms return without a value and cannot be used in
  // a function that returns one.
  EXPECT_EQ(out.code, 0u) << out.text;
  EXPECT_EQ(out.leaked, 0u);
  return values_of<T>(out.bytes);
}

TEST(OpPixels8xNBits, SignedAddAndSubSaturate) {
  typedef std::vector<signed char> C;
  // Sums are limited to the type's range instead of wrapping: 100 + 100 gives 127 and -128 + -1
  // gives -128. The extra parentheses keep the commas of the template arguments and braces from
  // splitting the macro's arguments.
  EXPECT_EQ((apply_op<Op::Add, signed char>(C{100, -100, 100, 127, -128, 0}, C{100, -100, -50, 1, -1, -128})),
            (C{127, -128, 50, 127, -128, -128}));
  // Subtracting the most negative value is the edge case: 0 - (-128) is 128, which does not fit
  // and becomes 127.
  EXPECT_EQ((apply_op<Op::Sub, signed char>(C{-100, 100, 5, -128, 127, 0}, C{100, -100, 7, 1, -1, -128})),
            (C{-128, 127, -2, -128, 127, 127}));
  typedef std::vector<short> S;
  EXPECT_EQ((apply_op<Op::Add, short>(S{30000, -30000, 1234, 32767, -32768}, S{30000, -30000, -234, 0, -1})),
            (S{32767, -32768, 1000, 32767, -32768}));
  EXPECT_EQ((apply_op<Op::Sub, short>(S{-30000, 30000, 1000, 0, -1}, S{30000, -30000, 1, -32768, 32767})),
            (S{-32768, 32767, 999, 32767, -32768}));
}

TEST(OpPixels8xNBits, OtherOperatorsAtTheirLimits) {
  typedef std::vector<short> S;
  EXPECT_EQ((apply_op<Op::Multiply, short>(S{300, 300, -7}, S{300, -300, 9})), (S{32767, -32768, -63}));
  typedef std::vector<unsigned int> U;
  // An unsigned difference below zero becomes 0, so 3 - 5 does not wrap to a large number.
  EXPECT_EQ((apply_op<Op::Sub, unsigned int>(U{3, 5}, U{5, 3})), (U{0, 2}));
  EXPECT_EQ((apply_op<Op::Multiply, unsigned int>(U{65536, 3}, U{65536, 5})), (U{4294967295u, 15}));
  // The product is divided by the largest value, 4294967295, so that value acts as one and leaves
  // 77 unchanged. 65536 * 65536 is 2^32 and gives 1, and 2^31 * 2^31 gives 2^30 = 1073741824. The
  // product needs more than 32 bits before the division.
  EXPECT_EQ((apply_op<Op::MultiplyWithNormalization, unsigned int>(U{4294967295u, 65536, 2147483648u},
                                                                     U{77, 65536, 2147483648u})),
            (U{77, 1, 1073741824u}));
  const float fmax = std::numeric_limits<float>::max();
  // 3e38 + 3e38 overflows to infinity and is cut to the largest float. A NaN sum comes out as the
  // lowest float, so the expected values can be compared with ordinary equality.
  std::vector<float> f = apply_op<Op::Add, float>({3e38f, NAN, -3e38f, 1.5f}, {3e38f, 1.0f, -3e38f, 2.25f});
  EXPECT_EQ(f, (std::vector<float>{fmax, -fmax, -fmax, 3.75f}));
  const double dmax = std::numeric_limits<double>::max();
  std::vector<double> d = apply_op<Op::Add, double>({dmax, -dmax, 0.5}, {dmax, -dmax, 0.25});
  EXPECT_EQ(d, (std::vector<double>{dmax, -dmax, 0.75}));
}

TEST(OpPixels8xNBits, OnlyTheCoveredRectangleChanges) {
  // 3-sample pixels: a 2x2 overlay at (2, 1) on a 5x4 base, reaching past its right edge at x = 4.
  for (uint64_t x : {uint64_t{2}, uint64_t{4}, uint64_t{9}}) {
    Image bi;
    bi.width = 5;
    bi.height = 4;
    bi.samples = 3;
    bi.type = CIP_DataType_s_integer::instance();
    Image oi = bi;
    oi.width = 2;
    oi.height = 2;
    std::vector<signed char> b(60), o(12);
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<signed char>(i);
    // Starting at 100 brings some sums past the limit: at x = 2 the first is 21 + 100 = 121, while
    // the fifth is 25 + 104 = 129 and is cut to 127.
    for (size_t i = 0; i < o.size(); ++i) o[i] = static_cast<signed char>(100 + i);
    Outcome out = run_op<CIP_OpPixels8xNBitsUnMasked<Op::Add, signed char>>({{bi, bytes_of(b)}, {oi, bytes_of(o)}}, x, 1);
    std::vector<signed char> expected = b;
    for (uint64_t row = 1; row < 3; ++row)
      for (uint64_t i = x * 3; i < 3 * std::min<uint64_t>(5, x + 2); ++i)
        expected[row * 15 + i] = static_cast<signed char>(std::min(127, b[row * 15 + i] + o[(row - 1) * 6 + i - x * 3]));
    EXPECT_EQ(values_of<signed char>(out.bytes), expected) << x;
    EXPECT_EQ(out.code, 0u) << out.text;
  }
}

TEST(OpPixels8xNBits, MaskSelectsBitsOfTheOverlay) {
  Image im;
  im.width = 3;
  // The mask works bit by bit, not as a switch for whole samples. Under 0x0F the high half of 0xAB
  // stays and the low half of 0x5C replaces the rest, giving 0xA0 | 0x0C = 0xAC.
  Input base{im, {0xAB, 0xAB, 0xAB}}, overlay{im, {0x5C, 0x5C, 0x5C}}, mask{im, {0xFF, 0x00, 0x0F}};
  Outcome out = run_op<CIP_OpPixels8xNBitsMasked<Op::Overwrite, unsigned char>>({base, overlay, mask}, 0, 0);
  EXPECT_EQ(out.bytes, (std::vector<uint8_t>{0x5C, 0xAB, 0xAC}));
  EXPECT_EQ(out.code, 0u) << out.text;
}

TEST(OpPixels, Refusals) {
  Image s8;
  s8.type = CIP_DataType_s_integer::instance();
  s8.width = 2;
  // Copying s8 first keeps width and type equal, so the depth is the only difference between the
  // two.
  Image s16 = s8;
  s16.bits = 16;
  struct Case {
    const char* name;
    // Each case stores a call rather than a result, so that the engines are built in the loop
    // below, next to the checks for that case. The lambdas refer to s8 and s16 by reference, which
    // therefore must outlive the array.
    std::function<Outcome()> run;
    uint32_t code;
    const char* text;
  } cases[] = {
      {"bits differ",
       [&] { return run_op<CIP_OpPixels8xNBitsUnMasked<Op::Add, signed char>>({{s8, {1, 2}}, {s16, {1, 2, 3, 4}}}, 0, 0); },
       0x81000000u, "CIP_OpPixelsEngine::initiate()"},
      {"sample type",
       [&] { return run_op<CIP_OpPixels8xNBitsUnMasked<Op::Add, signed char>>({{s16, {1, 2, 3, 4}}, {s16, {1, 2, 3, 4}}}, 0, 0); },
       0x81000000u, "CIP_OpPixels8xNBitsEngine::initiate()"},
      {"1-bit on 8 bits",
       [&] { return run_op<CIP_OpPixels1UnMasked<Op::Overwrite>>({{s8, {1, 2}}, {s8, {1, 2}}}, 0, 0); },
       0x81000000u, "CIP_OpPixels1Engine::initiate()"},
      {"mask missing",
       [&] { return run_op<CIP_OpPixels1Masked<Op::Overwrite>>({{bits_image(8, 1), {1}}, {bits_image(8, 1), {1}}}, 0, 0); },
       0x80800000u, "CIP_OpPixels1::engine()"},
      {"three inputs unmasked",
       [&] { return run_op<CIP_OpPixels8xNBitsUnMasked<Op::Overwrite, signed char>>({{s8, {1, 2}}, {s8, {1, 2}}, {s8, {1, 2}}}, 0, 0); },
       0x80800000u, "CIP_OpPixels8xNBits::engine()"},
      {"mask size",
       [&] {
         // The mask is three pixels wide while the overlay has two. The number of inputs is right,
         // so the refusal comes from CIP_OpPixelsEngine::initiate() and not from the count check
         // in engine().
         Image u8;
         u8.width = 3;
         return run_op<CIP_OpPixels8xNBitsMasked<Op::Overwrite, signed char>>({{s8, {1, 2}}, {s8, {1, 2}}, {u8, {1, 2, 3}}}, 0, 0);
       },
       0x81000000u, "CIP_OpPixelsEngine::initiate()"},
  };
  for (const Case& c : cases) {
    Outcome out = c.run();
    EXPECT_FALSE(out.built) << c.name;
    EXPECT_EQ(out.code, c.code) << c.name;
    EXPECT_EQ(out.text, c.text) << c.name;
    EXPECT_EQ(out.leaked, 0u) << c.name;
  }
}

}  // namespace
