// Colour matrices in doubles and in 40.24 fixed point, and their matrix type.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "core/colormatrix/cip_colormatrix.h"
#include "core/colormatrix/cip_colormatrix3x3_8xnbits.h"
#include "core/colormatrix/cip_colormatrix8xnbits.h"
#include "pixel/colour_run.h"

using namespace cip;
using namespace colour_test;

namespace {

typedef CIP_FixedRealImpl<long long, 24> Fixed;

const CIP_DataType* U = CIP_DataType_u_integer::instance();
const CIP_DataType* F = CIP_DataType_floating::instance();
const CIP_ColorType* GRAY = CIP_ColorType_gray::instance();
const CIP_ColorType* RGB = CIP_ColorType_s_rgb::instance();
const CIP_ColorType* NONE = CIP_ColorType_none::instance();

struct Transform {
  uint32_t rows = 3, columns = 3;
  std::vector<double> values;  // row-major
  std::vector<double> before, after;
  bool has_before = false, has_after = false;
  const CIP_ColorType* color = nullptr;
  bool fixed = false;
};

enum class Op { Generic, General, ThreeByThree };

Result run_matrix(const Input& in, const Transform& t, Op op = Op::Generic, uint64_t fail_at = 0) {
  return run(
      {in},
      [&](CIP_Manager* manager, std::vector<CIP_Engine*>& inputs) -> CIP_Engine* {
        CIP_Matrix<double> matrix(manager);
        if (!matrix.resize(t.rows, t.columns)) return nullptr;
        for (uint32_t i = 0; i < t.rows; ++i)
          for (uint32_t j = 0; j < t.columns; ++j) matrix.set(i, j, t.values[i * t.columns + j]);
        CIP_Vector<double> before(manager), after(manager);
        if (!before.assign(t.before.begin(), t.before.end()) || !after.assign(t.after.begin(), t.after.end()))
          return nullptr;
        const CIP_Vector<double>* b = t.has_before ? &before : nullptr;
        const CIP_Vector<double>* a = t.has_after ? &after : nullptr;
        CIP_Engine* input = inputs.empty() ? nullptr : inputs[0];
        switch (op) {
          case Op::General:
            return CIP_ColorMatrix8xNbits(manager).engine(input, matrix, b, a, t.color, t.fixed);
          case Op::ThreeByThree:
            return CIP_ColorMatrix3x3_8xNbits(manager).engine(input, matrix, b, a, t.color, t.fixed);
          default:
            return CIP_ColorMatrix(manager).engine(input, matrix, b, a, t.color, t.fixed);
        }
      },
      fail_at);
}

// The transform written from its definition, in doubles.
template <class S>
std::vector<S> reference_double(const Transform& t, const std::vector<S>& in) {
  const double largest = std::is_floating_point_v<S> ? 0 : std::numeric_limits<S>::max();
  std::vector<S> out;
  for (size_t p = 0; p < in.size() / t.columns; ++p)
    for (uint32_t i = 0; i < t.rows; ++i) {
      double c = 0.0;
      for (uint32_t j = 0; j < t.columns; ++j) c += (t.has_before ? t.before[j] : 0.0) * t.values[i * t.columns + j];
      c += t.has_after ? t.after[i] : 0.0;
      double sum = 0.0;
      for (uint32_t j = 0; j < t.columns; ++j) sum += t.values[i * t.columns + j] * in[p * t.columns + j];
      const double total = sum + c;
      if constexpr (std::is_floating_point_v<S>)
        out.push_back(static_cast<S>(total));
      else
        out.push_back(total >= 0.0 && total <= largest ? static_cast<S>(std::floor(total + 0.5))
                      : total > largest                ? static_cast<S>(largest)
                                                       : 0);
    }
  return out;
}

// The same in 40.24 fixed point: truncated entries, floored products.
long long raw(double x) { return static_cast<long long>(std::trunc(x * 16777216.0)); }
long long product(long long a, long long b) { return static_cast<long long>((static_cast<__int128>(a) * b) >> 24); }

template <class S>
std::vector<S> reference_fixed(const Transform& t, const std::vector<S>& in) {
  const long long largest = std::numeric_limits<S>::max();
  std::vector<S> out;
  for (size_t p = 0; p < in.size() / t.columns; ++p)
    for (uint32_t i = 0; i < t.rows; ++i) {
      long long c = 0;
      for (uint32_t j = 0; j < t.columns; ++j)
        c += product(raw(t.has_before ? t.before[j] : 0.0), raw(t.values[i * t.columns + j]));
      c += raw(t.has_after ? t.after[i] : 0.0);
      long long total = c;
      for (uint32_t j = 0; j < t.columns; ++j) total += raw(t.values[i * t.columns + j]) * in[p * t.columns + j];
      out.push_back(total < 0                ? 0
                    : total <= largest << 24 ? static_cast<S>((total + (1ll << 23)) >> 24)
                                             : static_cast<S>(largest));
    }
  return out;
}

template <class S>
Input image_of(const std::vector<S>& samples, uint16_t channels, const CIP_ColorType* color = nullptr) {
  Input in;
  in.samples = channels;
  in.bits = sizeof(S) * 8;
  in.type = std::is_floating_point_v<S> ? F : U;
  in.width = samples.size() / channels;
  in.color = color ? color : (channels == 1 || channels == 3 || channels == 4) ? nullptr : NONE;
  in.data = bytes_of(samples);
  return in;
}

Transform random_transform(uint32_t rows, uint32_t columns, double offset_range, bool before, bool after,
                           std::mt19937& rng) {
  std::uniform_real_distribution<double> weight(-1.5, 1.5), offset(-offset_range, offset_range);
  Transform t;
  t.rows = rows;
  t.columns = columns;
  for (uint32_t k = 0; k < rows * columns; ++k) t.values.push_back(weight(rng));
  t.has_before = before;
  t.has_after = after;
  for (uint32_t j = 0; j < columns && before; ++j) t.before.push_back(offset(rng));
  for (uint32_t i = 0; i < rows && after; ++i) t.after.push_back(offset(rng));
  t.color = rows == 1 ? GRAY : rows == 3 ? RGB : NONE;
  return t;
}

template <class S>
std::vector<S> random_samples(size_t count, std::mt19937& rng) {
  std::vector<S> v(count);
  for (auto& s : v) {
    if constexpr (std::is_floating_point_v<S>)
      s = static_cast<S>(std::uniform_real_distribution<double>(-2.0, 2.0)(rng));
    else
      s = static_cast<S>(rng());
  }
  // The extremes of the range come first.
  if constexpr (!std::is_floating_point_v<S>)
    for (size_t k = 0; k < count && k < 6; ++k) v[k] = k % 2 ? std::numeric_limits<S>::max() : 0;
  return v;
}

template <class S>
void check_against_reference(bool fixed) {
  std::mt19937 rng(fixed ? 11 : 12);
  const std::pair<uint32_t, uint32_t> shapes[] = {{3, 3}, {1, 3}, {4, 3}, {3, 1}, {2, 5}, {1, 1}};
  const double range = std::is_floating_point_v<S> ? 1.0 : std::numeric_limits<S>::max() / 2.0;
  for (auto [rows, columns] : shapes)
    for (int offsets = 0; offsets < 4; ++offsets)
      for (Op op : {Op::Generic, Op::General}) {
        SCOPED_TRACE(::testing::Message() << rows << "x" << columns << " offsets " << offsets << " bits "
                                          << sizeof(S) * 8 << " fixed " << fixed << " op " << int(op));
        Transform t = random_transform(rows, columns, range, offsets & 1, offsets & 2, rng);
        t.fixed = fixed;
        const std::vector<S> in = random_samples<S>(columns * 40, rng);
        Result r = run_matrix(image_of(in, columns), t, op);
        ASSERT_TRUE(r.built) << r.text;
        EXPECT_EQ(r.code, 0u) << r.text;
        EXPECT_EQ(r.samples, rows);
        EXPECT_EQ(r.color, t.color);
        std::vector<S> expected = reference_double(t, in);
        if constexpr (!std::is_floating_point_v<S>)
          if (fixed) expected = reference_fixed(t, in);
        EXPECT_EQ(values_of<S>(r.bytes), expected);
        EXPECT_EQ(r.leaked, 0u);
      }
}

TEST(ColorMatrix, DoubleEnginesMatchTheReference) {
  check_against_reference<uint8_t>(false);
  check_against_reference<uint16_t>(false);
  check_against_reference<float>(false);
  check_against_reference<double>(false);
}

TEST(ColorMatrix, FixedPointEnginesMatchTheReference) {
  check_against_reference<uint8_t>(true);
  check_against_reference<uint16_t>(true);
}

TEST(ColorMatrix, FixedPointAskedForWithFloatingSamplesComputesInDoubles) {
  check_against_reference<float>(true);
  check_against_reference<double>(true);
}

TEST(ColorMatrix, FixedAndDoubleAgreeWithinOneStep) {
  // YCbCr to RGB with the offsets the colour-space conversion uses.
  Transform t;
  t.values = {1.0, 0.0, 1.402, 1.0, -0.3441, -0.7141, 1.0, 1.772, 0.0};
  t.has_before = true;
  t.before = {0.0, -128.0, -128.0};
  t.color = RGB;
  std::mt19937 rng(5);
  const std::vector<uint8_t> in = random_samples<uint8_t>(3 * 500, rng);
  Result d = run_matrix(image_of(in, 3, CIP_ColorType_ycbcr::instance()), t);
  t.fixed = true;
  Result f = run_matrix(image_of(in, 3, CIP_ColorType_ycbcr::instance()), t);
  ASSERT_TRUE(d.built && f.built);
  ASSERT_EQ(d.bytes.size(), f.bytes.size());
  int differ = 0;
  for (size_t k = 0; k < d.bytes.size(); ++k) {
    EXPECT_LE(std::abs(int(d.bytes[k]) - int(f.bytes[k])), 1) << k;
    differ += d.bytes[k] != f.bytes[k];
  }
  EXPECT_LT(differ, 20);
}

TEST(ColorMatrix, LuminanceOfRgbInDoubles) {
  Transform t;
  t.rows = 1;
  t.values = {0.21264952610441767, 0.7151686934404285, 0.07218178045515392};
  t.color = GRAY;
  const std::vector<uint8_t> in = {255, 0, 0, 0, 255, 0, 0, 0, 255, 128, 128, 128, 255, 255, 255};
  Result r = run_matrix(image_of(in, 3), t);
  ASSERT_TRUE(r.built) << r.text;
  EXPECT_EQ(r.bytes, (std::vector<uint8_t>{54, 182, 18, 128, 255}));
  EXPECT_EQ(r.samples, 1);
  EXPECT_EQ(r.color, GRAY);
  EXPECT_EQ(r.leaked, 0u);
}

TEST(ColorMatrix, IdentityGivesTheInputBack) {
  const double ulp = std::ldexp(1.0, -52);
  struct Case {
    const char* name;
    std::vector<double> values;
    bool before;
    const CIP_ColorType* color;
    bool same;
  };
  const Case cases[] = {
      {"identity", {1, 0, 0, 0, 1, 0, 0, 0, 1}, false, nullptr, true},
      {"same colour type", {1, 0, 0, 0, 1, 0, 0, 0, 1}, false, RGB, true},
      {"1 + 2^-52", {1 + ulp, 0, 0, 0, 1, 0, 0, 0, 1 + ulp}, false, nullptr, true},
      {"off diagonal 2^-52", {1, ulp, 0, 0, 1, 0, -ulp, 0, 1}, false, nullptr, true},
      {"1 + 2^-51", {1, 0, 0, 0, 1 + 2 * ulp, 0, 0, 0, 1}, false, nullptr, false},
      {"offset of zeros", {1, 0, 0, 0, 1, 0, 0, 0, 1}, true, nullptr, false},
      {"other colour type", {1, 0, 0, 0, 1, 0, 0, 0, 1}, false, CIP_ColorType_ycbcr::instance(), false},
  };
  const std::vector<uint8_t> in = {0, 1, 2, 127, 128, 129, 253, 254, 255};
  for (const Case& k : cases) {
    Transform t;
    t.values = k.values;
    t.has_before = k.before;
    t.before = {0, 0, 0};
    t.color = k.color;
    Result r = run_matrix(image_of(in, 3), t);
    ASSERT_TRUE(r.built) << k.name << ": " << r.text;
    EXPECT_EQ(r.same, k.same) << k.name;
    EXPECT_EQ(r.bytes, in) << k.name;
    EXPECT_EQ(r.color, k.color ? k.color : RGB) << k.name;
  }
  // A 1 × 1 identity on gray as well.
  Transform t;
  t.rows = t.columns = 1;
  t.values = {1.0};
  EXPECT_TRUE(run_matrix(image_of(std::vector<uint8_t>{7}, 1), t).same);
}

TEST(ColorMatrix, EightBitTotalsAreRoundedAndLimited) {
  struct Case {
    bool fixed;
    double weight;
    uint8_t sample;
    double after;
    uint8_t expected;
    double before = 0.0;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {false, 1.0, 0, -0.3, 0},
      {false, 1.0, 254, 0.5, 255},
      {false, 1.0, 255, 0.4, 255},
      {false, 1.0, 255, 45.0, 255},
      {false, nan, 9, 0.0, 0},
      {false, 1.0, 100, 0.49, 100},
      {true, 0.5, 5, 0.0, 3},              // exactly 2.5 × 2^24: half up
      {true, 1.0, 0, -1.0 / 16777216, 0},  // total −1 in fixed units
      {true, 1.0, 255, 1.0 / 16777216, 255},
      {true, 1.0, 254, 0.5, 255},
      {true, -1.0, 3, 0.0, 0},
      // before × weight = −1.5 units floors to −2: total 2^23 − 1 rounds down.
      {true, 0.5, 1, 1.0 / 16777216, 0, -3.0 / 16777216},
  };
  for (const Case& k : cases) {
    Transform t;
    t.rows = t.columns = 1;
    t.values = {k.weight};
    t.has_after = true;
    t.after = {k.after};
    t.has_before = k.before != 0.0;
    t.before = {k.before};
    t.fixed = k.fixed;
    Result r = run_matrix(image_of(std::vector<uint8_t>{k.sample}, 1), t);
    ASSERT_TRUE(r.built) << r.text;
    EXPECT_EQ(r.bytes, std::vector<uint8_t>{k.expected})
        << "fixed " << k.fixed << " weight " << k.weight << " sample " << int(k.sample) << " after " << k.after;
  }
}

TEST(ColorMatrix, RefusesWhatItCannotTransform) {
  const uint32_t A = 0x80800000u, N = 0x81000000u;
  const char* kEngine = "CIP_ColorMatrixEngine::initiate()";
  struct Case {
    const char* name;
    Input in;
    Transform t;
    Op op;
    uint32_t code;
    const char* text;
  };
  Transform rgb;
  rgb.values = {0.5, 0.25, 0.25, 0, 1, 0, 0, 0, 1};
  Transform luma = rgb;
  luma.rows = 1;
  luma.values.resize(3);
  luma.color = GRAY;
  auto with = [](Transform t, auto change) {
    change(t);
    return t;
  };
  const Input rgb8 = image_of(std::vector<uint8_t>{1, 2, 3}, 3);
  Input signed8 = rgb8;
  signed8.type = CIP_DataType_s_integer::instance();
  Input coded = rgb8;
  coded.encode = CIP_EncodeType_tz_rle::instance();
  Input palette = image_of(std::vector<uint8_t>{0}, 1, RGB);
  palette.palette_bits = 8;
  palette.palette_channels = 3;
  palette.palette_entries = 2;
  palette.palette = {0, 0, 0, 255, 255, 255};
  Input four_bits = image_of(std::vector<uint8_t>{0x12}, 1);
  four_bits.width = 2;
  four_bits.bits = 4;
  const auto fixed = [](Transform& t) { t.fixed = true; };
  const Case cases[] = {
      {"1x3 on four channels", image_of(std::vector<uint8_t>{1, 2, 3, 4}, 4), luma, Op::Generic, A,
       "CIP_ColorMatrix::engine()"},
      {"empty matrix", rgb8, with(rgb, [](Transform& t) { t.rows = t.columns = 0; }), Op::Generic, A,
       "CIP_ColorMatrix::engine()"},
      {"signed, general", signed8, luma, Op::Generic, N, "CIP_ColorMatrix8xNbits::engine()"},
      {"signed, general, fixed", signed8, with(luma, fixed), Op::Generic, N, "CIP_ColorMatrix8xNbits::engine()"},
      {"signed, 3x3", signed8, rgb, Op::Generic, N, "CIP_ColorMatrix3x3_8xNbits::engine()"},
      {"signed, 3x3, fixed", signed8, with(rgb, fixed), Op::Generic, N, "CIP_ColorMatrix3x3_8xNbits::engine()"},
      {"before of 2 entries, 3x3", rgb8,
       with(rgb,
            [](Transform& t) {
              t.has_before = true, t.before = {1, 2};
            }),
       Op::Generic, A, kEngine},
      {"before of 2 entries, general, fixed", rgb8,
       with(luma,
            [](Transform& t) {
              t.has_before = true, t.before = {1, 2}, t.fixed = true;
            }),
       Op::Generic, A, kEngine},
      {"after of 3 entries for 1 row", rgb8,
       with(luma,
            [](Transform& t) {
              t.has_after = true, t.after = {1, 2, 3};
            }),
       Op::Generic, A, kEngine},
      {"1x3 without a target on RGB", rgb8, with(luma, [](Transform& t) { t.color = nullptr; }), Op::Generic, A,
       kEngine},
      {"3x3 operation given 1x3", rgb8, luma, Op::ThreeByThree, A, kEngine},
      {"palette", palette, with(luma, [](Transform& t) { t.columns = 1, t.values = {2.0}; }), Op::Generic, N, kEngine},
      {"4-bit samples", four_bits, with(luma, [](Transform& t) { t.columns = 1, t.values = {2.0}; }), Op::Generic, N,
       kEngine},
      {"coded", coded, rgb, Op::Generic, N, "CIP_ProcessLineToLineEngine::initiate()"},
      // More rows than a header can count channels.
      {"65536 rows", rgb8,
       with(luma,
            [](Transform& t) {
              t.rows = 65536;
              t.values.assign(65536 * 3, 0.5);
              t.color = NONE;
            }),
       Op::Generic, A, kEngine},
  };
  for (const Case& k : cases) {
    Result r = run_matrix(k.in, k.t, k.op);
    EXPECT_FALSE(r.built) << k.name;
    EXPECT_EQ(r.code, k.code) << k.name;
    EXPECT_EQ(r.text, k.text) << k.name;
    EXPECT_EQ(r.leaked, 0u) << k.name;
  }
  const char* texts[] = {"CIP_ColorMatrix::engine()", "CIP_ColorMatrix8xNbits::engine()",
                         "CIP_ColorMatrix3x3_8xNbits::engine()"};
  for (Op op : {Op::Generic, Op::General, Op::ThreeByThree}) {
    Result r = run({}, [&](CIP_Manager* manager, std::vector<CIP_Engine*>&) -> CIP_Engine* {
      CIP_Matrix<double> matrix(manager);
      switch (op) {
        case Op::General:
          return CIP_ColorMatrix8xNbits(manager).engine(nullptr, matrix, nullptr, nullptr, nullptr, false);
        case Op::ThreeByThree:
          return CIP_ColorMatrix3x3_8xNbits(manager).engine(nullptr, matrix, nullptr, nullptr, nullptr, false);
        default:
          return CIP_ColorMatrix(manager).engine(nullptr, matrix, nullptr, nullptr, nullptr, false);
      }
    });
    EXPECT_EQ(r.code, A);
    EXPECT_EQ(r.text, texts[int(op)]);
  }
}

TEST(ColorMatrix, AllocationFailuresLeaveNothingBehind) {
  std::mt19937 rng(3);
  for (uint32_t rows : {1u, 3u})
    for (bool fixed : {false, true}) {
      Transform t = random_transform(rows, 3, 50.0, true, true, rng);
      t.fixed = fixed;
      const Input in = image_of(random_samples<uint16_t>(3 * 4, rng), 3);
      uint64_t fail_at = 1;
      for (;; ++fail_at) {
        Result r = run_matrix(in, t, Op::Generic, fail_at);
        EXPECT_EQ(r.leaked, 0u) << fail_at;
        if (r.built && r.code == 0) break;
        EXPECT_NE(r.code, 0u) << fail_at;
        ASSERT_LT(fail_at, 60u);
      }
      EXPECT_GT(fail_at, 3u);
    }
}

TEST(ColorMatrix, HugeFixedPointWeightsStayDefined) {
  // Far outside the working range: saturated entries, wrapping sums, no fault.
  Transform t;
  t.values = {1e30, -1e30, 1e300, 0, 1, 0, 0, 0, 1};
  t.has_after = true;
  t.after = {1e20, -1e20, 0};
  t.fixed = true;
  const std::vector<uint16_t> in = {65535, 0, 65535, 1, 2, 3};
  Result r = run_matrix(image_of(in, 3), t);
  ASSERT_TRUE(r.built) << r.text;
  EXPECT_EQ(r.bytes.size(), in.size() * 2);
  EXPECT_EQ(values_of<uint16_t>(r.bytes)[5], 3);
}

TEST(ColorMatrix, FloatSamplesTakeTheRoundedDoubleWithoutLimit) {
  const float big = std::numeric_limits<float>::max();
  const double half_unit = std::ldexp(1.0, 103);
  struct Case {
    double weight;
    float expected;
  };
  const Case cases[] = {
      {-3.5, -3.5f},
      {1.0 / 3, static_cast<float>(1.0 / 3)},
      {(big + half_unit * 0.99) / 1.0, big},
      {(big + half_unit) / 1.0, std::numeric_limits<float>::infinity()},
      {-1e300, -std::numeric_limits<float>::infinity()},
  };
  for (const Case& k : cases) {
    Transform t;
    t.rows = t.columns = 1;
    t.values = {k.weight};
    t.color = NONE;
    t.has_after = true;
    t.after = {0.0};
    Result r = run_matrix(image_of(std::vector<float>{1.0f}, 1), t);
    ASSERT_TRUE(r.built) << r.text;
    EXPECT_EQ(values_of<float>(r.bytes), std::vector<float>{k.expected}) << k.weight;
  }
}

TEST(Matrix, ResizeZeroFillsAndReadsOutsideGiveZero) {
  cip_test::TestManager manager;
  CIP_Matrix<double> m(&manager);
  EXPECT_EQ(m.at(0, 0), 0.0);
  ASSERT_TRUE(m.resize(2, 3));
  EXPECT_EQ(m.rows(), 2u);
  EXPECT_EQ(m.columns(), 3u);
  EXPECT_TRUE(m.set(1, 2, 7.5));
  EXPECT_FALSE(m.set(2, 0, 1.0));
  EXPECT_EQ(m.values()[5], 7.5);
  EXPECT_EQ(m.at(1, 2), 7.5);
  EXPECT_EQ(m.at(0, 3), 0.0);
  EXPECT_EQ(m.at(2, 0), 0.0);
  // Same element count: the storage stays, every entry is 0 again.
  const double* storage = m.values();
  ASSERT_TRUE(m.resize(3, 2));
  EXPECT_EQ(m.values(), storage);
  for (uint32_t i = 0; i < 3; ++i)
    for (uint32_t j = 0; j < 2; ++j) EXPECT_EQ(m.at(i, j), 0.0);
  // No storage: an empty matrix and the manager's report.
  manager.memory_manager().fail_allocation(1);
  EXPECT_FALSE(m.resize(4, 4));
  EXPECT_EQ(m.rows(), 0u);
  EXPECT_EQ(m.columns(), 0u);
  EXPECT_EQ(m.at(0, 0), 0.0);
  EXPECT_EQ(static_cast<uint32_t>(manager.status().code()), 0x80010000u);
}

TEST(FixedReal, ConversionTruncatesAndProductsFloor) {
  const double unit = 1.0 / 16777216;
  EXPECT_EQ(Fixed(1.0).raw(), 1ll << 24);
  EXPECT_EQ(Fixed(1.9 * unit).raw(), 1);
  EXPECT_EQ(Fixed(-1.9 * unit).raw(), -1);  // toward zero
  EXPECT_EQ(Fixed(-0.5).raw(), -(1ll << 23));
  // floor(a × b / 2^24): toward minus infinity for negative products.
  EXPECT_EQ((Fixed::from_raw(3) * Fixed(0.5)).raw(), 1);
  EXPECT_EQ((Fixed::from_raw(-3) * Fixed(0.5)).raw(), -2);
  EXPECT_EQ((Fixed::from_raw(-1) * Fixed::from_raw(1)).raw(), -1);
  EXPECT_EQ((Fixed(-1.5) * Fixed(2.0)).raw(), Fixed(-3.0).raw());
  // Products beyond 64 bits in between are exact.
  EXPECT_EQ((Fixed(300000.0) * Fixed(300000.0)).raw(), Fixed(9e10).raw());
  // A sample counts as s × 2^24.
  EXPECT_EQ((Fixed(0.25) * uint16_t(65535)).raw(), 65535ll << 22);
  EXPECT_EQ((Fixed(0.25) + Fixed(-1.0)).raw(), Fixed(-0.75).raw());
  // Outside the 64-bit range the conversion saturates; not a number gives 0.
  EXPECT_EQ(Fixed(1e300).raw(), std::numeric_limits<long long>::max());
  EXPECT_EQ(Fixed(-1e300).raw(), std::numeric_limits<long long>::min());
  EXPECT_EQ(Fixed(std::numeric_limits<double>::quiet_NaN()).raw(), 0);
}

}  // namespace
