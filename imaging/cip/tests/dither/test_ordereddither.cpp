// Ordered dither: a pixel model over kernel geometries, worked values,
// refusals, and the built-in matrices with their phase rotation.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "core/ordereddither/cip_dithermatrix.h"
#include "core/ordereddither/cip_ordereddither.h"
#include "pixel/sample_run.h"

using namespace cip;
using namespace sample_test;

namespace {

// Plain values that can be copied and listed in tables, because a CIP_Kernel needs a manager and
// that exists only once the job runs.
struct KernelSpec {
  uint64_t width, height, origin_x, origin_y;
  std::vector<uint16_t> values;
};

Build dither(const KernelSpec& spec) {
  // The spec is captured by value: callers pass temporaries, and the function is called after
  // dither() has returned.
  return [spec](CIP_Manager* m, CIP_Engine* in) -> CIP_Engine* {
    CIP_Kernel<unsigned short> kernel(m);
    kernel.width = spec.width;
    kernel.height = spec.height;
    kernel.origin_x = spec.origin_x;
    kernel.origin_y = spec.origin_y;
    // An empty list leaves the kernel without values, which is how the refusal test makes its "no
    // values" case.
    if (!spec.values.empty()) kernel.values(spec.values.data());
    return CIP_OrderedDither(m).engine(in, kernel);
  };
}

// Pixel (x, y) is ink when its sample exceeds kernel[(oy + y) % h][(ox + x) % w].
std::vector<uint8_t> model(const KernelSpec& k, const std::vector<uint32_t>& samples, uint64_t width, uint64_t height) {
  // Lines of 1-bit output fill whole bytes: 13 pixels take 2, and the three spare bits stay 0 in
  // the model.
  const uint64_t line = (width + 7) / 8;
  std::vector<uint8_t> out(line * height, 0);
  for (uint64_t y = 0; y < height; ++y)
    for (uint64_t x = 0; x < width; ++x) {
      uint16_t t = k.values[((k.origin_y + y) % k.height) * k.width + (k.origin_x + x) % k.width];
      // The comparison is strict, so an equal sample stays white. The leftmost pixel is the top
      // bit: x = 9 sets 0x40 in byte 1.
      if (samples[y * width + x] > t) out[y * line + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  return out;
}

// Samples of 16 bits are stored low byte first, so 65534 becomes FE FF.
std::vector<uint8_t> as_bytes(const std::vector<uint32_t>& samples, int bits) {
  std::vector<uint8_t> b;
  for (uint32_t s : samples) {
    b.push_back(static_cast<uint8_t>(s));
    if (bits == 16) b.push_back(static_cast<uint8_t>(s >> 8));
  }
  return b;
}

}  // namespace

TEST(OrderedDither, MatchesThePixelModelOverKernelShapesWidthsAndDepths) {
  // The fixed seed gives the same kernels and samples in every run, so a failure can be repeated.
  std::mt19937 random(11);
  // Width, height, origin x, origin y. Each origin lies inside its kernel, and no kernel is higher
  // than the 9 lines of the image.
  const std::vector<std::array<uint64_t, 4>> shapes = {{1, 1, 0, 0}, {3, 2, 2, 1}, {5, 3, 4, 2}, {8, 7, 0, 6}};
  for (int bits : {8, 16})
    for (uint64_t width : {1u, 8u, 13u, 17u})
      for (const auto& s : shapes) {
        // The engine refuses a kernel wider than the image, so these pairs are left out; width 1
        // keeps only the 1 x 1 kernel.
        if (s[0] > width) continue;
        SCOPED_TRACE(testing::Message() << "bits " << bits << " width " << width << " kernel " << s[0] << "x" << s[1]
                                        << " origin " << s[2] << "," << s[3]);
        const uint64_t height = 9;
        const uint32_t top = bits == 8 ? 255 : 65535;
        KernelSpec k{s[0], s[1], s[2], s[3], {}};
        for (uint64_t i = 0; i < s[0] * s[1]; ++i) k.values.push_back(static_cast<uint16_t>(random() % (top + 1)));
        std::vector<uint32_t> samples(width * height);
        // Every fourth sample copies a kernel value, because random 16-bit samples would hardly
        // ever equal their threshold and the equal case would go untested.
        for (size_t i = 0; i < samples.size(); ++i)
          samples[i] = i % 4 == 0 ? k.values[i % k.values.size()] : static_cast<uint32_t>(random() % (top + 1));
        Outcome o = run({width, height, static_cast<uint16_t>(bits)}, as_bytes(samples, bits), dither(k));
        ASSERT_TRUE(o.built) << o.text;
        EXPECT_EQ(o.code, 0u) << o.text;
        EXPECT_EQ(o.bits, 1);
        EXPECT_EQ(o.bytes, model(k, samples, width, height));
        EXPECT_EQ(o.leaked, 0u);
      }
}

TEST(OrderedDither, WorkedValues) {
  struct Case {
    const char* what;
    Image image;
    KernelSpec kernel;
    std::vector<uint32_t> samples;
    std::vector<uint8_t> expected;
  };
  // Kernel 3 x 2, origin (2, 1): line 0 reads row 1 from column 2, line 1 row 0.
  const KernelSpec k32{3, 2, 2, 1, {10, 20, 30, 40, 50, 60}};
  const KernelSpec k11{1, 1, 0, 0, {0}};
  const KernelSpec k100{1, 1, 0, 0, {100}};
  const KernelSpec k65534{1, 1, 0, 0, {65534}};
  // Added one by one: the cases' vectors are built and moved in a statement each.
  std::vector<Case> cases;
  auto add = [&cases](const char* what, Image image, const KernelSpec& kernel, std::vector<uint32_t> samples,
                      std::vector<uint8_t> expected) {
    cases.push_back(Case{what, image, kernel, std::move(samples), std::move(expected)});
  };
  add("equal is white, one above is ink", {2, 1}, k100, {100, 101}, {0x40});
  // 65535 is one above 65534, so the comparison has to keep all 16 bits and treat them as
  // unsigned.
  add("16-bit equal and one above", {2, 1, 16}, k65534, {65534, 65535}, {0x40});
  add("origin (2,1)", {5, 2}, k32, {61, 41, 51, 60, 40, 31, 10, 21, 31, 11}, {0xE0, 0xB8});
  add("width 9: the ninth pixel in the top bit", {9, 1}, k11, std::vector<uint32_t>(9, 1), {0xFF, 0x80});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Outcome o = run(c.image, as_bytes(c.samples, c.image.bits), dither(c.kernel));
    ASSERT_TRUE(o.built) << o.text;
    EXPECT_EQ(o.bytes, c.expected);
  }
}

TEST(OrderedDither, BilevelInputComesBackUnchanged) {
  Outcome o = run({8, 1, 1}, {0x5A}, dither({1, 1, 0, 0, {0}}));
  // An image that already has 1 bit gets no dither stage; the caller receives its own engine back.
  EXPECT_TRUE(o.same_engine);
  EXPECT_EQ(o.bytes, std::vector<uint8_t>{0x5A});
}

TEST(OrderedDither, Refusals) {
  const char* engine_text = "CIP_OrderedDitherEngine::initiate()";
  struct Case {
    const char* what;
    Image image;
    KernelSpec kernel;
    uint32_t code;
  };
  // A valid kernel, so that in the cases using it only the image can be the reason for the
  // refusal.
  const KernelSpec one{1, 1, 0, 0, {1}};
  // The first four cases are images of an unfit format and share one code; the others are kernels
  // that do not suit the image and share the second. The sizes sit just past the limit: 16 columns
  // on 15 pixels, origin 2 in a kernel of width 2.
  const Case cases[] = {
      {"three samples", {4, 1, 8, 3}, one, 0x81000000},
      {"32 bits", {4, 1, 32}, one, 0x81000000},
      {"signed samples", {4, 1, 8, 1, CIP_DataType_s_integer::instance()}, one, 0x81000000},
      {"palette", {4, 1, 8, 1, CIP_DataType_u_integer::instance(), true}, one, 0x81000000},
      {"256 on 8 bits", {4, 1}, {2, 1, 0, 0, {1, 256}}, 0x80800000},
      {"kernel wider than the image", {15, 16}, {16, 16, 0, 0, std::vector<uint16_t>(256, 1)}, 0x80800000},
      {"kernel higher than the image", {2, 1}, {1, 2, 0, 0, {1, 1}}, 0x80800000},
      {"origin x outside", {4, 1}, {2, 1, 2, 0, {1, 1}}, 0x80800000},
      {"origin y outside", {4, 2}, {1, 2, 0, 2, {1, 1}}, 0x80800000},
      {"no values", {4, 1}, {1, 1, 0, 0, {}}, 0x80800000},
      {"empty kernel", {4, 1}, {0, 0, 0, 0, {}}, 0x80800000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Outcome o =
        run(c.image, std::vector<uint8_t>(c.image.width * c.image.height * c.image.samples * (c.image.bits / 8)),
            dither(c.kernel));
    EXPECT_FALSE(o.built);
    EXPECT_EQ(o.code, c.code);
    EXPECT_EQ(o.text, engine_text);
    EXPECT_EQ(o.leaked, 0u);
  }
  // The pixels are 0 and 65535, the thresholds 65535 and 65534. Only the second is exceeded, hence
  // 0x40.
  Outcome wide = run({2, 1, 16}, {0, 0, 0xFF, 0xFF}, dither({2, 1, 0, 0, {65535, 65534}}));
  EXPECT_EQ(wide.code, 0u) << "16 bits take kernel values up to 65535";
  EXPECT_EQ(wide.bytes, std::vector<uint8_t>{0x40});

  cip_test::TestManager manager;
  CIP_Kernel<unsigned short> kernel(&manager);
  // A null input is refused by the factory method itself, so the text differs from the engine's
  // text above.
  EXPECT_EQ(CIP_OrderedDither(&manager).engine(nullptr, kernel), nullptr);
  EXPECT_STATUS(manager, 0x80800000, "CIP_OrderedDither::engine()");
}

TEST(OrderedDither, EveryFailedAllocationIsReportedAndLeaksNothing) {
  const KernelSpec k{3, 2, 1, 1, {10, 20, 30, 40, 50, 60}};
  int refused = 0;
  // The bound need not match the real number of allocations: once fail_at lies beyond it, nothing
  // fails and the build succeeds. The count of refusals at the end proves that some failures were
  // hit.
  for (uint64_t fail_at = 1; fail_at < 40; ++fail_at) {
    SCOPED_TRACE(fail_at);
    Outcome o = run({8, 2}, std::vector<uint8_t>(16, 35), dither(k), fail_at);
    // A failure that comes only after the build is not checked for its code here, just for leaks.
    if (!o.built) {
      EXPECT_EQ(o.code, 0x80010000u) << o.text;
      ++refused;
    }
    EXPECT_EQ(o.leaked, 0u);
  }
  EXPECT_GT(refused, 0);
}

TEST(DitherMatrix, SixteenBySixteenFollowsItsCellRule) {
  // The cell holds each rank from 0 to 63 once; the 16 x 16 matrix is made of four copies of it.
  const int cell[8][8] = {{0, 2, 11, 54, 56, 58, 42, 23},   {6, 4, 19, 46, 62, 60, 50, 15},
                          {21, 13, 29, 32, 52, 44, 39, 31}, {41, 49, 37, 24, 8, 16, 26, 34},
                          {57, 59, 43, 22, 1, 3, 10, 55},   {63, 61, 51, 14, 7, 5, 18, 47},
                          {53, 45, 38, 30, 20, 12, 28, 33}, {9, 17, 27, 35, 40, 48, 36, 25}};
  const int offset[2][2] = {{1, 3}, {4, 2}};
  const uint8_t* m = CIP_DitherMatrix::matrix16();
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) {
      // The offset separates the four copies, so equal ranks turn to ink one level after another.
      // Rank 63 gives 253, 255, 256 and 254; the cap brings these down to 254 at most, so a sample
      // of 255 exceeds every threshold.
      int expected = std::min(254, 4 * cell[r % 8][c % 8] + offset[r / 8][c / 8]);
      // The rule would give 4 * 25 + 2 = 102 for the last entry; the matrix holds 10, and the test
      // pins that value.
      if (r == 15 && c == 15) expected = 10;
      EXPECT_EQ(m[r * 16 + c], expected) << "[" << r << "][" << c << "]";
    }
}

TEST(DitherMatrix, SixtyFourBySixtyFourRowsAndLevelCounts) {
  // The first 16 entries of the first two rows for each type; the rest of the matrix is covered
  // only by the level counts.
  const std::vector<std::vector<int>> rows[3] = {
      {{23, 62, 170, 226, 233, 194, 88, 32, 24, 64, 168, 224, 232, 192, 87, 31},
       {102, 118, 130, 146, 154, 138, 127, 111, 104, 119, 129, 145, 152, 137, 126, 110}},
      {{158, 119, 137, 77, 179, 101, 155, 70, 186, 125, 131, 66, 190, 104, 152, 71},
       {55, 201, 13, 243, 38, 218, 6, 250, 61, 195, 2, 254, 41, 215, 8, 248}},
      {{178, 48, 200, 17, 86, 215, 24, 249, 110, 41, 198, 27, 114, 231, 3, 202},
       {38, 230, 99, 132, 188, 60, 176, 127, 191, 71, 129, 164, 61, 150, 124, 70}}};
  for (int type = 0; type < 3; ++type) {
    SCOPED_TRACE(type);
    const uint8_t* m = CIP_DitherMatrix::matrix64(type);
    ASSERT_NE(m, nullptr);
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 16; ++c) EXPECT_EQ(m[r * 64 + c], rows[type][r][c]) << "[" << r << "][" << c << "]";
    std::map<int, int> count;
    for (int i = 0; i < 64 * 64; ++i) ++count[m[i]];
    // Without 0 and 255 as thresholds, a threshold of 1 to 254 never inks a sample of 0 and always
    // inks one of 255.
    EXPECT_EQ(count.count(0), 0u);
    EXPECT_EQ(count.count(255), 0u);
    for (int level = 1; level <= 254; ++level) {
      // The counts add up to the whole matrix: 32 for level 254, 17 for each of the 16 levels 8,
      // 24 ... 248, and 16 for the other 237, together 4096.
      const int expected = level == 254 ? 32 : level % 16 == 8 ? 17 : 16;
      EXPECT_EQ(count[level], expected) << "level " << level;
    }
  }
  // Types run from 0 to 2; a value on either side gives null.
  EXPECT_EQ(CIP_DitherMatrix::matrix64(3), nullptr);
  EXPECT_EQ(CIP_DitherMatrix::matrix64(-1), nullptr);
}

TEST(DitherMatrix, RotationByPhase) {
  struct Case {
    int px, py;
    uint32_t n;
    int type;
    int ex, ey;  // the phase it acts as
  };
  // Phases wrap into 0 .. n - 1: 19 acts as 3 and 70 of 64 as 6. A phase of -1 acts as n - 1,
  // which a plain % on a negative int would not give.
  const Case cases[] = {{0, 0, 16, 0, 0, 0},  {3, 0, 16, 0, 3, 0},   {19, 0, 16, 0, 3, 0}, {-1, -1, 16, 0, 15, 15},
                        {16, 5, 16, 0, 0, 5}, {-1, 0, 64, 1, 63, 0}, {3, 70, 64, 2, 3, 6}, {0, 0, 64, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.px << "," << c.py << " n " << c.n << " type " << c.type);
    std::vector<uint16_t> out(c.n * c.n);
    ASSERT_TRUE(CIP_DitherMatrix::rotate(c.px, c.py, c.n, c.type, out.data()));
    const uint8_t* m = c.n == 16 ? CIP_DitherMatrix::matrix16() : CIP_DitherMatrix::matrix64(c.type);
    for (uint32_t r = 0; r < c.n; ++r)
      for (uint32_t col = 0; col < c.n; ++col)
        ASSERT_EQ(out[r * c.n + col], m[((r + c.ey) % c.n) * c.n + (col + c.ex) % c.n]) << r << "," << col;
  }
  // The filler 7 shows whether a refused rotation, for an unknown type or a size other than 16 and
  // 64, has written to the start of the output.
  std::vector<uint16_t> out(64 * 64, 7);
  EXPECT_FALSE(CIP_DitherMatrix::rotate(0, 0, 64, 3, out.data()));
  EXPECT_FALSE(CIP_DitherMatrix::rotate(0, 0, 32, 0, out.data()));
  EXPECT_EQ(out[0], 7);
}
