// The 8x8 transforms and (de)quantisation against a double-precision DCT, the
// worked values of both designs, and the forward quantiser table (row 17).
#include <cmath>
#include <cstdio>
#include <random>

#include "jprim_test_util.h"

using namespace jprim_test;

namespace {

// The orthonormal basis: B[k][x] = C(k)/2 cos((2x+1)k pi/16).
struct Basis {
  double b[8][8];
  Basis() {
    for (int k = 0; k < 8; ++k)
      for (int x = 0; x < 8; ++x) b[k][x] = 0.5 * (k ? 1 : M_SQRT1_2) * std::cos((2 * x + 1) * k * M_PI / 16);
  }
};
const Basis kBasis;

// Exact forward DCT of level-shifted samples, natural order (separable).
void exact_fdct(const int16_t* s, double* F) {
  double t[64];
  for (int y = 0; y < 8; ++y)
    for (int v = 0; v < 8; ++v) {
      double a = 0;
      for (int x = 0; x < 8; ++x) a += s[8 * y + x] * kBasis.b[v][x];
      t[8 * y + v] = a;
    }
  for (int u = 0; u < 8; ++u)
    for (int v = 0; v < 8; ++v) {
      double a = 0;
      for (int y = 0; y < 8; ++y) a += t[8 * y + v] * kBasis.b[u][y];
      F[8 * u + v] = a;
    }
}

void exact_idct(const int16_t* F, double* f) {
  double t[64];
  for (int u = 0; u < 8; ++u)
    for (int x = 0; x < 8; ++x) {
      double a = 0;
      for (int v = 0; v < 8; ++v) a += F[8 * u + v] * kBasis.b[v][x];
      t[8 * u + x] = a;
    }
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      double a = 0;
      for (int u = 0; u < 8; ++u) a += t[8 * u + x] * kBasis.b[u][y];
      f[8 * y + x] = a;
    }
}

// cjpeg's luminance table scaled to a quality, natural order (the standard table
// and cjpeg's scaling rule, computed here).
void quant_table(int quality, int16_t* q) {
  static const int base[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                               14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                               18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                               49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
  const int scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
  for (int i = 0; i < 64; ++i) {
    int v = (base[i] * scale + 50) / 100;
    q[i] = int16_t(v < 1 ? 1 : v > 255 ? 255 : v);
  }
}

TEST(JprimTransform, AccuracyAgainstExactTransforms) {
  // 10^5 random blocks, a third per table.
  constexpr int kBlocks = 100000;
  std::mt19937 rng(2024);
  std::uniform_int_distribution<int> sample(-128, 127);
  int16_t tables[3][64];
  quant_table(50, tables[0]);
  quant_table(75, tables[1]);
  quant_table(95, tables[2]);
  // The bounds of the two designs: forward 0.53 (generic) and 0.62 (vector),
  // inverse 0.55 for both.
  const double fwd_bound[2] = {0.53, 0.62}, inv_bound = 0.55;
  double worst_fwd[2] = {}, worst_inv[2] = {};
  long fwd_over[2] = {}, inv_over[2] = {};
  long fwd_diff = 0, inv_diff = 0, values = 0;
  for (int n = 0; n < kBlocks; ++n) {
    int16_t s[64];
    for (int16_t& v : s) v = int16_t(sample(rng));
    double F[64];
    exact_fdct(s, F);
    int16_t a[64], b[64];
    std::memcpy(a, s, sizeof s);
    std::memcpy(b, s, sizeof s);
    ASSERT_EQ(jprim_fdct_8x8_scalar(a), 0);
    jprim_fdct_8x8_vector(b, b);
    for (int i = 0; i < 64; ++i) {
      const double e0 = std::fabs(a[i] - F[i]), e1 = std::fabs(b[i] - F[i]);
      worst_fwd[0] = std::max(worst_fwd[0], e0);
      worst_fwd[1] = std::max(worst_fwd[1], e1);
      fwd_over[0] += e0 > fwd_bound[0];
      fwd_over[1] += e1 > fwd_bound[1];
      fwd_diff += a[i] != b[i];
    }
    // Quantise the exact coefficients with a table, then reconstruct both ways.
    const int16_t* q = tables[n % 3];
    int16_t coef[64];
    for (int i = 0; i < 64; ++i) coef[i] = int16_t(std::lround(F[i] / q[i]));
    int16_t deq[64];
    for (int i = 0; i < 64; ++i) deq[i] = int16_t(coef[i] * q[i]);
    double f[64];
    exact_idct(deq, f);
    int16_t r0[64], r1[64];
    std::memcpy(r0, deq, sizeof deq);
    ASSERT_EQ(jprim_idct_8x8_scalar(r0), 0);
    jprim_idct_8x8_vector(deq, r1);
    for (int i = 0; i < 64; ++i) {
      const double e0 = std::fabs(r0[i] - f[i]), e1 = std::fabs(r1[i] - f[i]);
      worst_inv[0] = std::max(worst_inv[0], e0);
      worst_inv[1] = std::max(worst_inv[1], e1);
      inv_over[0] += e0 > inv_bound;
      inv_over[1] += e1 > inv_bound;
      inv_diff += r0[i] != r1[i];
    }
    values += 64;
  }
  std::printf("forward: worst %.3f (generic) %.3f (vector); past the bound %ld and %ld of %ld; "
              "designs differ in %.2f%% of coefficients\n",
              worst_fwd[0], worst_fwd[1], fwd_over[0], fwd_over[1], values, 100.0 * fwd_diff / values);
  std::printf("inverse: worst %.3f (generic) %.3f (vector); past the bound %ld and %ld of %ld; "
              "designs differ in %.2f%% of samples\n",
              worst_inv[0], worst_inv[1], inv_over[0], inv_over[1], values, 100.0 * inv_diff / values);
  // Uniformly random blocks are harsher than image blocks: both fixed-point
  // designs step past their bounds in rare values (about 1 in 1000 at most),
  // never by more than a tenth.
  for (int k = 0; k < 2; ++k) {
    EXPECT_LE(worst_fwd[k], fwd_bound[k] + 0.1);
    EXPECT_LE(worst_inv[k], inv_bound + 0.1);
    EXPECT_LT(fwd_over[k], values / 1000);
    EXPECT_LT(inv_over[k], values / 1000);
  }
  // The two designs differ by at most one, in a few percent of values.
  EXPECT_LT(fwd_diff, values / 20);
  EXPECT_LT(inv_diff, values / 20);
}

TEST(JprimTransform, WorkedValuesOnEveryTier) {
  int16_t ones[64];
  for (int16_t& q : ones) q = 1;
  struct Case {
    const char* name;
    int16_t dc, quantiser;
    int16_t tier0, vector;  // every sample
  } cases[] = {
      {"DC 80", 80, 1, 10, 10},           {"DC -1024", -1024, 1, -128, -128}, {"DC 1016", 1016, 1, 127, 127},
      {"DC 4088", 4088, 1, 511, 511},     {"DC 4096", 4096, 1, -512, 511},    {"DC 8 x 127", 127, 8, 127, 127},
  };
  for (const Case& c : cases)
    for (int tier = 0; tier < 4; ++tier) {
      SCOPED_TRACE(std::string(c.name) + " tier " + std::to_string(tier));
      TierScope scope(tier);
      int16_t q[64];
      for (int16_t& v : q) v = c.quantiser;
      int16_t coef[64] = {c.dc}, out[64];
      ASSERT_EQ(jprim_dequant_idct_8x8(coef, out, q), 0);
      for (int16_t v : out) EXPECT_EQ(v, tier == 0 ? c.tier0 : c.vector);
      // In place gives the same samples.
      int16_t same[64] = {c.dc};
      ASSERT_EQ(jprim_dequant_idct_8x8(same, same, q), 0);
      EXPECT_EQ(std::memcmp(same, out, sizeof out), 0);
    }
  // A lone DC of 4: exact value 0.5 everywhere.
  for (int tier = 0; tier < 4; ++tier) {
    TierScope scope(tier);
    int16_t coef[64] = {4}, out[64];
    ASSERT_EQ(jprim_dequant_idct_8x8(coef, out, ones), 0);
    int count_one = 0;
    for (int16_t v : out) count_one += v == 1;
    std::printf("tier %d: lone DC 4 gives 1 in %d of 64 samples\n", tier, count_one);
    // Tier 0 rounds the exact 0.5 up everywhere; the vector design gives 0 at 16 samples.
    EXPECT_EQ(count_one, tier == 0 ? 64 : 48);
    for (int16_t v : out) EXPECT_TRUE(v == 0 || v == 1);
  }
  // Products beyond 16 bits: 100 x 400 = 40000; 300 x 200 = 60000.
  const int16_t big_c[2] = {100, 300}, big_q[2] = {400, 200};
  const int16_t saturated[2] = {32767, 32767}, wrapped[2] = {-25536, -5536};
  for (int i = 0; i < 2; ++i) {
    int16_t c[64] = {big_c[i]}, q[64], o[64];
    for (int16_t& v : q) v = big_q[i];
    ASSERT_EQ(jprim_dequant_8x8(c, q, o, 64), 0);
    EXPECT_EQ(o[0], saturated[i]);
    jprim_dequant_8x8_wrap(c, o, q);
    EXPECT_EQ(o[0], wrapped[i]);
  }
  int16_t block[64] = {};
  EXPECT_EQ(jprim_dequant_idct_8x8(nullptr, block, ones), -8);
  EXPECT_EQ(jprim_dequant_8x8(block, ones, block, 0), -6);
  EXPECT_EQ(jprim_idct_8x8_scalar(nullptr), -8);
}

TEST(JprimTransform, VectorInverseIgnoresAlignment) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> coef(-60, 60);
  alignas(16) int16_t storage[64 * 3 + 8];
  int16_t* aligned = storage;
  int16_t* src = storage + 64 + 1;     // unaligned
  int16_t* dst = storage + 128 + 3;    // unaligned, elsewhere
  for (int n = 0; n < 200; ++n) {
    for (int i = 0; i < 64; ++i) src[i] = int16_t(coef(rng) * (i < 10 ? 8 : 1));
    std::memcpy(aligned, src, 128);
    jprim_idct_8x8_vector(aligned, aligned);
    jprim_idct_8x8_vector(src, dst);
    ASSERT_EQ(std::memcmp(aligned, dst, 128), 0);
  }
}

// The fused transform-and-store body gives the samples of row 25 followed by a
// saturating level shift, for full blocks, blocks whose coefficients end early
// in zigzag order and blocks with the first coefficient alone (including
// products that wrap and samples that clip).
TEST(JprimTransform, FusedStoreEqualsRowAndLevelShift) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> small(-60, 60), any(-32768, 32767), quant(1, 255);
  alignas(16) int16_t q[64], coefficients[64], samples[64];
  uint8_t fused[8 * 13], expected[8 * 13];
  constexpr int stride = 13;
  std::uniform_int_distribution<int> length(2, 63);
  struct Case {
    const char* name;
    bool dc_only;
    bool wide;
    bool partial;  // zero past a random zigzag position, which is the count
  };
  for (const Case& c : {Case{"full, small", false, false, false}, Case{"full, any", false, true, false},
                        Case{"first alone, small", true, false, false}, Case{"first alone, any", true, true, false},
                        Case{"ending early, small", false, false, true},
                        Case{"ending early, any", false, true, true}}) {
    SCOPED_TRACE(c.name);
    for (int n = 0; n < 300; ++n) {
      const int count = c.dc_only ? 1 : c.partial ? length(rng) : 64;
      for (int i = 0; i < 64; ++i) {
        q[i] = int16_t(quant(rng));
        coefficients[i] = int16_t(c.wide ? any(rng) : small(rng) * (i < 10 ? 8 : 1));
      }
      for (int k = count; k < 64; ++k) coefficients[jprim_zigzag_order[k]] = 0;
      std::memset(fused, 0xA5, sizeof fused);
      std::memset(expected, 0xA5, sizeof expected);
      jprim_dequant_idct_store_8x8_vector(coefficients, q, count, fused, stride);
      {
        TierScope scope(3);
        ASSERT_EQ(jprim_dequant_idct_8x8(coefficients, samples, q), 0);
      }
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
          const int v = samples[8 * y + x] + 128;
          expected[y * stride + x] = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
        }
      ASSERT_EQ(std::memcmp(fused, expected, sizeof fused), 0) << "block " << n;
    }
  }
}

TEST(JprimTransform, ForwardAndQuantisationOnEveryTier) {
  uint16_t all_one[64];
  for (uint16_t& r : all_one) r = 32768;
  struct Case {
    int16_t sample;
    int16_t dc;
  } cases[] = {{10, 80}, {-128, -1024}, {127, 1016}};
  for (int tier = 0; tier < 4; ++tier) {
    SCOPED_TRACE(tier);
    TierScope scope(tier);
    for (const Case& c : cases) {
      int16_t block[64];
      for (int16_t& v : block) v = c.sample;
      ASSERT_EQ(jprim_fdct_quant_8x8(block, all_one), 0);
      EXPECT_EQ(block[0], c.dc);
      for (int i = 1; i < 64; ++i) EXPECT_EQ(block[i], 0);
    }
    EXPECT_EQ(jprim_fdct_quant_8x8(nullptr, all_one), -8);
  }
  // Ties to even and saturation, on the generic and the vector routine, at
  // every head alignment.
  struct Q {
    uint16_t r;
    int16_t c;
    int16_t out;
  } q[] = {{49152, 1, 2},       {16384, 5, 2},      {49152, -1, -2},  {65535, 20000, 32767},
           {65535, -20000, -32768}, {65535, 100, 200}, {65535, 1, 2},    {32768, -7, -7}};
  alignas(16) uint16_t rec[80];
  alignas(16) int16_t co[80], out[80];
  for (int offset = 0; offset < 8; ++offset) {
    const int n = 64 + 3;
    for (int i = 0; i < n; ++i) {
      rec[offset + i] = q[i % 8].r;
      co[offset + i] = q[i % 8].c;
    }
    ASSERT_EQ(jprim_quant_8x8(rec + offset, co + offset, out + offset, n, 15), 0);
    for (int i = 0; i < n; ++i) ASSERT_EQ(out[offset + i], q[i % 8].out) << i;
    std::memset(out, 0, sizeof out);
    jprim_quant_8x8_vector(rec + offset, co + offset, out + offset, n, 15);
    for (int i = 0; i < n; ++i) ASSERT_EQ(out[offset + i], q[i % 8].out) << i;
  }
  // The vector routine equals the generic one on random products.
  std::mt19937 rng(3);
  for (int n = 0; n < 2000; ++n) {
    for (int i = 0; i < 64; ++i) {
      rec[i] = uint16_t(rng());
      co[i] = int16_t(rng());
    }
    int16_t a[64];
    ASSERT_EQ(jprim_quant_8x8(rec, co, a, 64, 15), 0);
    jprim_quant_8x8_vector(rec, co, out, 64, 15);
    ASSERT_EQ(std::memcmp(a, out, sizeof a), 0);
  }
}

TEST(JprimQuantTable, EveryQuantiserOnEveryTier) {
  // Each quantiser 0..255 at every zigzag position, all tiers equal.
  for (int base = 0; base < 256; base += 64) {
    uint8_t q[64];
    for (int i = 0; i < 64; ++i) q[i] = uint8_t(base + i);
    uint16_t tables[4][64];
    jprim_status results[4];
    for (int tier = 0; tier < 4; ++tier) {
      TierScope scope(tier);
      results[tier] = jprim_quant_table_init_forward(q, tables[tier]);
    }
    for (int tier = 1; tier < 4; ++tier) {
      EXPECT_EQ(results[tier], results[0]);
      EXPECT_EQ(std::memcmp(tables[tier], tables[0], sizeof tables[0]), 0) << "tier " << tier << " base " << base;
    }
    EXPECT_EQ(results[0], base == 0 ? 6 : 0);
    for (int i = 0; i < 64; ++i) {
      const int qv = q[jprim_natural_from_zigzag[i]];
      const uint16_t expected = qv == 0 ? 0xFFFF : uint16_t(std::lround(32768.0 / qv));
      EXPECT_EQ(tables[0][i], expected) << qv;
    }
  }
  // Worked values: reordering, 1 -> 32768, 255 -> 129, 11 -> 2979.
  uint8_t q[64];
  for (int i = 0; i < 64; ++i) q[i] = uint8_t(i + 1);
  uint16_t t[64];
  ASSERT_EQ(jprim_quant_table_init_forward(q, t), 0);
  EXPECT_EQ(t[8], 10923);
  EXPECT_EQ(t[1], 16384);
  EXPECT_EQ(t[0], 32768);
  const struct {
    uint8_t q;
    uint16_t r;
  } worked[] = {{1, 32768}, {2, 16384}, {3, 10923}, {5, 6554}, {7, 4681}, {11, 2979}, {100, 328}, {255, 129}};
  for (auto w : worked)
    for (int tier = 0; tier < 4; ++tier) {
      TierScope scope(tier);
      std::memset(q, w.q, 64);
      q[1] = 0;
      ASSERT_EQ(jprim_quant_table_init_forward(q, t), 6);
      EXPECT_EQ(t[1], 0xFFFF);
      EXPECT_EQ(t[0], w.r);
      EXPECT_EQ(t[63], w.r);
    }
  EXPECT_EQ(jprim_quant_table_init_forward(nullptr, t), -8);
}

TEST(JprimQuantTable, FloatDivisionEqualsElementRoutine) {
  // Unaligned starts and odd counts: heads and tails take the element
  // routine, the middle the vector steps; both must agree.
  alignas(16) uint16_t div[300], dst[300], ref[300];
  std::mt19937 rng(11);
  for (int c : {32768, 1000, 255, 12345}) {
    for (int offset : {0, 1, 3, 7}) {
      for (int count : {1, 7, 9, 63, 64, 65, 201}) {
        for (int i = 0; i < count; ++i) div[offset + i] = uint16_t(1 + rng() % 255);
        div[offset + count / 2] = 0;
        for (int i = 0; i < count; ++i)
          ref[i] = div[offset + i] == 0 ? 0xFFFF
                                        : uint16_t(std::lrintf(float(c) / float(div[offset + i])));
        const int32_t zero = jprim_recip_u16_float(div + offset, c, dst + offset, count);
        EXPECT_EQ(zero, 1);
        for (int i = 0; i < count; ++i) ASSERT_EQ(dst[offset + i], ref[i]) << c << " " << offset << " " << count;
        // The wrappers: the generic division agrees on these small quotients.
        uint16_t generic[300];
        EXPECT_EQ(jprim_recip_u16(div + offset, c, generic, count), 6);
        if (c == 32768) {
          for (int i = 0; i < count; ++i) ASSERT_EQ(generic[i], ref[i]);
        }
      }
    }
  }
  // A zero constant clears and flags zero divisors.
  uint16_t d2[5] = {1, 0, 3, 4, 5}, o2[5] = {9, 9, 9, 9, 9};
  EXPECT_EQ(jprim_recip_u16_fast(d2, 0, o2, 5), 6);
  for (uint16_t v : o2) EXPECT_EQ(v, 0);
  EXPECT_EQ(jprim_recip_u16(d2, 65536, o2, 5), 6);
  EXPECT_EQ(jprim_recip_u16(d2, 1, o2, 0), -6);
  EXPECT_EQ(jprim_recip_u16_fast(nullptr, 1, o2, 5), -8);
  // The widening region form.
  uint8_t src[5 * 7];
  for (int i = 0; i < 35; ++i) src[i] = uint8_t(200 + i);
  int16_t wide[6 * 5] = {};
  EXPECT_EQ(jprim_widen_u8_roi(src, 7, wide, 12, 5, 5), 0);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(wide[6 * y + x], 200 + 7 * y + x);
  EXPECT_EQ(wide[5], 0);
  EXPECT_EQ(jprim_widen_u8_roi(src, 0, wide, 12, 0, 5), -6);
  EXPECT_EQ(jprim_widen_u8_roi(src, 0, wide, 12, 5, 5), -14);
  alignas(16) uint8_t many[300];
  alignas(16) int16_t out[310];
  for (int i = 0; i < 300; ++i) many[i] = uint8_t(i * 7);
  for (int offset : {0, 1, 5})
    for (int streaming : {0, 1}) {
      jprim_widen_u8_s16_fast(many, out + offset, 297, streaming);
      for (int i = 0; i < 297; ++i) ASSERT_EQ(out[offset + i], many[i]);
    }
}

}  // namespace
