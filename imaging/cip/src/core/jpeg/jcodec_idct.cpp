// Inverse transforms of the generic path: the scaled AAN transform at full
// size and the reduced transforms that compute 4x4, 2x2 and 1x1 outputs
// directly. Arithmetic is 64-bit so that hostile coefficients cannot overflow.
#include <immintrin.h>

#include <cstring>

#include "core/jpeg/jcodec.h"

// Entry [r * 8 + c] is the product of a row factor and a column factor with 14 fraction bits, so
// 16384 means 1.0 and the table is symmetric. For example 22725 / 16384 is about 1.387, and its
// square gives 31521 at [9]. The passes below never apply these factors.
const int32_t jcodec_aan_scales[64] = {
    16384, 22725, 21407, 19266, 16384, 12873, 8867,  4520,  22725, 31521, 29692, 26722, 22725, 17855, 12299, 6270,
    21407, 29692, 27969, 25172, 21407, 16819, 11585, 5906,  19266, 26722, 25172, 22654, 19266, 15137, 10426, 5315,
    16384, 22725, 21407, 19266, 16384, 12873, 8867,  4520,  12873, 17855, 16819, 15137, 12873, 10114, 6967,  3552,
    8867,  12299, 11585, 10426, 8867,  6967,  4799,  2446,  4520,  6270,  5906,  5315,  4520,  3552,  2446,  1247};

namespace {

// A centred sample through the clamp table; values the table does not span give 0.
inline uint8_t clamp_sample(const jcodec_context* c, int64_t v) {
  // The table is indexed from the centred value, so index 0 holds sample 128 and negative indices
  // are valid. The range test has to come before the lookup, because v can be far outside the
  // table after 64-bit arithmetic.
  return v >= -511 && v <= 767 ? uint8_t(c->clamp[v]) : 0;
}

// Constants carry 8 fraction bits, so 362 multiplies by about 1.414. The shift rounds towards
// minus infinity: mul8(-1, 362) is -2, not -1. The vector form rounds the same way, which keeps
// the two paths identical.
inline int64_t mul8(int64_t x, int64_t k) { return (x * k) >> 8; }

// One AAN pass over eight values read at a stride.
template <typename In>
void aan_pass(const In* in, int step, const int32_t* q, int64_t out[8]) {
  // q is null in the row pass, whose inputs were already dequantised by the column pass. Widening
  // before the multiplication keeps the product in 64 bits.
  auto at = [&](int i) { return q ? int64_t(in[i * step]) * q[i * step] : int64_t(in[i * step]); };
  int64_t tmp0 = at(0), tmp1 = at(2), tmp2 = at(4), tmp3 = at(6);
  // Even inputs 0, 2, 4 and 6 give four sums that the mirrored output pairs share: each pair k and
  // 7 - k is one even term plus and minus one odd term.
  int64_t tmp10 = tmp0 + tmp2, tmp11 = tmp0 - tmp2;
  int64_t tmp13 = tmp1 + tmp3, tmp12 = mul8(tmp1 - tmp3, 362) - tmp13;
  tmp0 = tmp10 + tmp13;
  tmp3 = tmp10 - tmp13;
  tmp1 = tmp11 + tmp12;
  tmp2 = tmp11 - tmp12;
  const int64_t tmp4 = at(1), tmp5 = at(3), tmp6 = at(5), tmp7 = at(7);
  const int64_t z13 = tmp6 + tmp5, z10 = tmp6 - tmp5, z11 = tmp4 + tmp7, z12 = tmp4 - tmp7;
  const int64_t t7 = z11 + z13;
  const int64_t t11 = mul8(z11 - z13, 362);
  const int64_t z5 = mul8(z10 + z12, 473);
  const int64_t t10 = mul8(z12, 277) - z5;
  const int64_t t12 = mul8(z10, -669) + z5;
  // Each of these terms is built from the one before it, so t6, t5 and t4 must be computed in this
  // order.
  const int64_t t6 = t12 - t7, t5 = t11 - t6, t4 = t10 + t5;
  out[0] = tmp0 + t7;
  out[7] = tmp0 - t7;
  out[1] = tmp1 + t6;
  out[6] = tmp1 - t6;
  out[2] = tmp2 + t5;
  out[5] = tmp2 - t5;
  // The signs are swapped compared with the other pairs: t4 is added to output 4 and subtracted
  // from output 3.
  out[4] = tmp3 + t4;
  out[3] = tmp3 - t4;
}

}  // namespace

// Columns first, then rows. The final shift of 13 takes off 3 bits for the transform's division by
// 8 and 10 fraction bits, so q must already hold the AAN factors at that scale. With q[0] = 1024,
// a first coefficient of 16 gives 16384 >> 13 = 2, which is sample 130.
void jcodec_idct_8x8(const jcodec_context* c, const int16_t* in, const int32_t* q, uint8_t* output, int32_t stride) {
  int64_t work[64];
  for (int col = 0; col < 8; ++col) {
    const int16_t* column = in + col;
    // With only input 0 set, the pass would return that input in all eight outputs, so this
    // shortcut changes speed but not the result.
    if (!column[8] && !column[16] && !column[24] && !column[32] && !column[40] && !column[48] && !column[56]) {
      const int64_t dc = int64_t(column[0]) * q[col];
      for (int r = 0; r < 8; ++r) work[r * 8 + col] = dc;
      continue;
    }
    int64_t out[8];
    aan_pass(column, 8, q + col, out);
    for (int r = 0; r < 8; ++r) work[r * 8 + col] = out[r];
  }
  for (int row = 0; row < 8; ++row) {
    const int64_t* w = work + row * 8;
    uint8_t* dst = output + size_t(row) * size_t(stride);
    // Exact for the same reason as the column shortcut. It tests first-pass results, so it also
    // catches rows where those results cancelled to zero.
    if (!w[1] && !w[2] && !w[3] && !w[4] && !w[5] && !w[6] && !w[7]) {
      const uint8_t v = clamp_sample(c, w[0] >> 13);
      for (int k = 0; k < 8; ++k) dst[k] = v;
      continue;
    }
    int64_t out[8];
    aan_pass<int64_t>(w, 1, nullptr, out);
    for (int k = 0; k < 8; ++k) dst[k] = clamp_sample(c, out[k] >> 13);
  }
}

// The same transform eight lanes at a time in 32 bits. A block whose
// dequantised coefficients or first-pass results could take a product of the
// passes past 32 bits goes to the 64-bit form, so every block gives the
// samples that form gives.
namespace {

// Inputs of one pass that keep every product and sum of it inside 32 bits:
// even inputs meet (x2 - x6) * 362 at most, odd ones (x1 - x7 + x5 - x3) * 473.
constexpr int32_t even_limit = 2900000, odd_limit = 1100000;

// Only the low 32 bits of the product are kept, so callers must bound x beforehand. The shift is
// arithmetic, as in mul8.
__attribute__((target("avx2"), always_inline)) inline __m256i mul8_v(__m256i x, int32_t k) {
  return _mm256_srai_epi32(_mm256_mullo_epi32(x, _mm256_set1_epi32(k)), 8);
}

// in[j] holds input j of eight independent passes, one per lane. The steps mirror aan_pass one for
// one, including where each shift falls; regrouping the products would change the rounding and
// make samples differ between the two forms.
__attribute__((target("avx2"), always_inline)) inline void aan_pass_v(const __m256i* in, __m256i* out) {
  const __m256i tmp10 = _mm256_add_epi32(in[0], in[4]), tmp11 = _mm256_sub_epi32(in[0], in[4]);
  const __m256i tmp13 = _mm256_add_epi32(in[2], in[6]);
  const __m256i tmp12 = _mm256_sub_epi32(mul8_v(_mm256_sub_epi32(in[2], in[6]), 362), tmp13);
  const __m256i e0 = _mm256_add_epi32(tmp10, tmp13), e3 = _mm256_sub_epi32(tmp10, tmp13);
  const __m256i e1 = _mm256_add_epi32(tmp11, tmp12), e2 = _mm256_sub_epi32(tmp11, tmp12);
  const __m256i z13 = _mm256_add_epi32(in[5], in[3]), z10 = _mm256_sub_epi32(in[5], in[3]);
  const __m256i z11 = _mm256_add_epi32(in[1], in[7]), z12 = _mm256_sub_epi32(in[1], in[7]);
  const __m256i t7 = _mm256_add_epi32(z11, z13);
  const __m256i t11 = mul8_v(_mm256_sub_epi32(z11, z13), 362);
  const __m256i z5 = mul8_v(_mm256_add_epi32(z10, z12), 473);
  const __m256i t10 = _mm256_sub_epi32(mul8_v(z12, 277), z5);
  const __m256i t12 = _mm256_add_epi32(mul8_v(z10, -669), z5);
  const __m256i t6 = _mm256_sub_epi32(t12, t7), t5 = _mm256_sub_epi32(t11, t6), t4 = _mm256_add_epi32(t10, t5);
  out[0] = _mm256_add_epi32(e0, t7);
  out[7] = _mm256_sub_epi32(e0, t7);
  out[1] = _mm256_add_epi32(e1, t6);
  out[6] = _mm256_sub_epi32(e1, t6);
  out[2] = _mm256_add_epi32(e2, t5);
  out[5] = _mm256_sub_epi32(e2, t5);
  out[4] = _mm256_add_epi32(e3, t4);
  out[3] = _mm256_sub_epi32(e3, t4);
}

// Transposes an 8x8 matrix of 32-bit values in place. The unpacks work inside each 128-bit half,
// so after two rounds u0 holds column 0 in its low half and column 4 in its high half; the
// permutes then join low halves (0x20) or high halves (0x31).
__attribute__((target("avx2"), always_inline)) inline void transpose_v(__m256i* r) {
  const __m256i t0 = _mm256_unpacklo_epi32(r[0], r[1]), t1 = _mm256_unpackhi_epi32(r[0], r[1]);
  const __m256i t2 = _mm256_unpacklo_epi32(r[2], r[3]), t3 = _mm256_unpackhi_epi32(r[2], r[3]);
  const __m256i t4 = _mm256_unpacklo_epi32(r[4], r[5]), t5 = _mm256_unpackhi_epi32(r[4], r[5]);
  const __m256i t6 = _mm256_unpacklo_epi32(r[6], r[7]), t7 = _mm256_unpackhi_epi32(r[6], r[7]);
  const __m256i u0 = _mm256_unpacklo_epi64(t0, t2), u1 = _mm256_unpackhi_epi64(t0, t2);
  const __m256i u2 = _mm256_unpacklo_epi64(t1, t3), u3 = _mm256_unpackhi_epi64(t1, t3);
  const __m256i u4 = _mm256_unpacklo_epi64(t4, t6), u5 = _mm256_unpackhi_epi64(t4, t6);
  const __m256i u6 = _mm256_unpacklo_epi64(t5, t7), u7 = _mm256_unpackhi_epi64(t5, t7);
  r[0] = _mm256_permute2x128_si256(u0, u4, 0x20);
  r[1] = _mm256_permute2x128_si256(u1, u5, 0x20);
  r[2] = _mm256_permute2x128_si256(u2, u6, 0x20);
  r[3] = _mm256_permute2x128_si256(u3, u7, 0x20);
  r[4] = _mm256_permute2x128_si256(u0, u4, 0x31);
  r[5] = _mm256_permute2x128_si256(u1, u5, 0x31);
  r[6] = _mm256_permute2x128_si256(u2, u6, 0x31);
  r[7] = _mm256_permute2x128_si256(u3, u7, 0x31);
}

}  // namespace

void jcodec_idct_limits(const int32_t* dequant, int16_t* limits) {
  for (int i = 0; i < 64; ++i) {
    // The first pass runs down the columns, so the row number decides whether a coefficient is an
    // even or odd input. The odd bound holds because 4 * 1100000 * 473 = 2081200000 is below
    // 2147483647.
    const int32_t bound = (i / 8) % 2 ? odd_limit : even_limit;
    // A zero dequantiser would divide by zero, so it counts as 1.
    const int32_t q = dequant[i] > 0 ? dequant[i] : 1;
    // The largest magnitude whose product stays within the bound, capped to fit 16 bits. A
    // dequantiser of 1024 gives 1074 in odd rows and 2832 in even rows; one above the bound gives
    // 0, which sends any nonzero coefficient there to the 64-bit form.
    limits[i] = int16_t(bound / q > 32767 ? 32767 : bound / q);
  }
}

// q must point to the start of one of the 64-entry tables in c->dequant, since its distance from
// the first table selects the limits. Those limits must have been computed from the same table, or
// the range test means nothing.
__attribute__((target("avx2"))) void jcodec_idct_8x8_avx2(const jcodec_context* c, const int16_t* in,
                                                          const int32_t* q, uint8_t* output, int32_t stride) {
  // The component's limits sit beside its dequantisers in the context.
  const int16_t* limits = c->idct_limit[(q - c->dequant[0]) / 64];
  const __m256i* coefficients = reinterpret_cast<const __m256i*>(in);
  __m256i any = _mm256_setzero_si256(), over = _mm256_setzero_si256();
  // Masks out coefficient 0, so that any is zero exactly when the other 63 coefficients are.
  const __m256i not_first = _mm256_setr_epi16(0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  for (int i = 0; i < 4; ++i) {
    const __m256i v = _mm256_loadu_si256(coefficients + i);
    any = _mm256_or_si256(any, i == 0 ? _mm256_and_si256(v, not_first) : v);
    // |v| as unsigned, so that -32768 counts as 32768.
    const __m256i size = _mm256_abs_epi16(v);
    const __m256i limit = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(limits) + i);
    // AVX2 has no unsigned 16-bit compare. The maximum differs from the limit only where the size
    // exceeds it: 1075 against 1074 leaves a nonzero lane, 1000 against 1074 leaves zero. A size
    // of 32768 exceeds every limit.
    over = _mm256_or_si256(over, _mm256_xor_si256(_mm256_max_epu16(size, limit), limit));
  }
  // Tested before the limits, because this branch computes in 64 bits and needs none.
  if (_mm256_testz_si256(any, any)) {
    // The first coefficient alone: one value for the whole block.
    const int64_t dc = int64_t(in[0]) * q[0];
    const uint8_t v = clamp_sample(c, dc >> 13);
    // Multiplying by the repeated 01 bytes copies v into all eight bytes, so byte order does not
    // matter; memcpy permits any output alignment.
    const uint64_t word = 0x0101010101010101ull * v;
    for (int r = 0; r < 8; ++r) std::memcpy(output + size_t(r) * size_t(stride), &word, 8);
    return;
  }
  // Nothing has been written yet, so the 64-bit form can start again from the coefficients. The
  // same holds for the second fallback below.
  if (!_mm256_testz_si256(over, over)) return jcodec_idct_8x8(c, in, q, output, stride);
  __m256i rows[8], work[8];
  for (int r = 0; r < 8; ++r) {
    const __m256i v = _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 8 * r)));
    // The limit test above guarantees that these products fit in 32 bits.
    rows[r] = _mm256_mullo_epi32(v, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + 8 * r)));
  }
  // Each vector is a row and each lane a column, so one call transforms all eight columns. The
  // transpose then lets the same code run along the rows.
  aan_pass_v(rows, work);
  transpose_v(work);
  // work[j] now holds input j of every row's pass.
  const __m256i even = _mm256_set1_epi32(even_limit), odd = _mm256_set1_epi32(odd_limit);
  // A first-pass output sums several inputs, so it can exceed the limits even though every input
  // met them. Hence this second check before the row pass.
  __m256i beyond = _mm256_setzero_si256();
  for (int j = 0; j < 8; ++j)
    beyond = _mm256_or_si256(beyond, _mm256_cmpgt_epi32(_mm256_abs_epi32(work[j]), j % 2 ? odd : even));
  if (!_mm256_testz_si256(beyond, beyond)) return jcodec_idct_8x8(c, in, q, output, stride);
  aan_pass_v(work, rows);
  // The clamp table's rule: below -128 gives 0, up to 127 the value plus 128,
  // up to 639 gives 255, and 640 or more gives 0.
  const __m256i bias = _mm256_set1_epi32(128), top = _mm256_set1_epi32(255), wrap = _mm256_set1_epi32(639);
  for (int j = 0; j < 8; ++j) {
    // From here rows[j] holds output column j with one image row per lane, until the second
    // transpose turns it back.
    const __m256i v = _mm256_srai_epi32(rows[j], 13);
    const __m256i s = _mm256_min_epi32(_mm256_max_epi32(_mm256_add_epi32(v, bias), _mm256_setzero_si256()), top);
    // Clears lanes above 639 after the clamp, to match the table: 600 gives 255, but 640 gives 0.
    rows[j] = _mm256_andnot_si256(_mm256_cmpgt_epi32(v, wrap), s);
  }
  transpose_v(rows);
  // The packs work within 128-bit halves, leaving the left four bytes of rows r to r + 3 in dwords
  // 0 to 3 and the right four in dwords 4 to 7. This order puts each row's two halves side by
  // side.
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  for (int r = 0; r < 8; r += 4) {
    const __m256i words = _mm256_packus_epi16(_mm256_packs_epi32(rows[r], rows[r + 1]),
                                              _mm256_packs_epi32(rows[r + 2], rows[r + 3]));
    const __m256i bytes = _mm256_permutevar8x32_epi32(words, order);
    const __m128i low = _mm256_castsi256_si128(bytes), high = _mm256_extracti128_si256(bytes, 1);
    // Each store writes exactly eight bytes, so nothing past the block's width is touched.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(output + size_t(r) * size_t(stride)), low);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(output + size_t(r + 1) * size_t(stride)), _mm_srli_si128(low, 8));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(output + size_t(r + 2) * size_t(stride)), high);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(output + size_t(r + 3) * size_t(stride)), _mm_srli_si128(high, 8));
  }
}

// Unlike the 8x8 AAN form, this takes quantisers without AAN factors or fraction bits: a
// coefficient of 16 with step 1 becomes 64 after the columns, and 64 >> 5 = 2.
void jcodec_idct_4x4(const jcodec_context* c, const int16_t* in, const int32_t* q, uint8_t* output, int32_t stride) {
  constexpr int const_bits = 13, pass1_bits = 2;
  auto descale = [](int64_t x, int n) { return (x + (int64_t(1) << (n - 1))) >> n; };
  int64_t work[8 * 4];
  for (int col = 0; col < 8; ++col) {
    // Frequency 4 averages to zero over each pair of full-size samples, so it adds nothing at half
    // size. Column 4 of work stays uninitialised and the row pass must not read it; row 4 of the
    // coefficients is likewise ignored.
    if (col == 4) continue;
    auto d = [&](int r) { return int64_t(in[r * 8 + col]) * q[r * 8 + col]; };
    if (!in[8 + col] && !in[16 + col] && !in[24 + col] && !in[40 + col] && !in[48 + col] && !in[56 + col]) {
      const int64_t dc = d(0) * 4;
      for (int r = 0; r < 4; ++r) work[r * 8 + col] = dc;
      continue;
    }
    // Multiplying instead of shifting left keeps negative values well defined. The extra factor of
    // 2 is removed by the + 1 in the descale, so 16 still becomes 64, as in the shortcut.
    int64_t tmp0 = d(0) * (int64_t(1) << (const_bits + 1));
    int64_t tmp2 = d(2) * 15137 - d(6) * 6270;
    const int64_t tmp10 = tmp0 + tmp2, tmp12 = tmp0 - tmp2;
    const int64_t z1 = d(7), z2 = d(5), z3 = d(3), z4 = d(1);
    tmp0 = -z1 * 1730 + z2 * 11893 - z3 * 17799 + z4 * 8697;
    tmp2 = -z1 * 4176 - z2 * 4926 + z3 * 7373 + z4 * 20995;
    work[0 * 8 + col] = descale(tmp10 + tmp2, const_bits - pass1_bits + 1);
    work[3 * 8 + col] = descale(tmp10 - tmp2, const_bits - pass1_bits + 1);
    work[1 * 8 + col] = descale(tmp12 + tmp0, const_bits - pass1_bits + 1);
    work[2 * 8 + col] = descale(tmp12 - tmp0, const_bits - pass1_bits + 1);
  }
  for (int row = 0; row < 4; ++row) {
    const int64_t* w = work + row * 8;
    uint8_t* dst = output + size_t(row) * size_t(stride);
    if (!w[1] && !w[2] && !w[3] && !w[5] && !w[6] && !w[7]) {
      const uint8_t v = clamp_sample(c, w[0] >> (pass1_bits + 3));
      for (int k = 0; k < 4; ++k) dst[k] = v;
      continue;
    }
    int64_t tmp0 = w[0] * (int64_t(1) << (const_bits + 1));
    int64_t tmp2 = w[2] * 15137 - w[6] * 6270;
    const int64_t tmp10 = tmp0 + tmp2, tmp12 = tmp0 - tmp2;
    const int64_t z1 = w[7], z2 = w[5], z3 = w[3], z4 = w[1];
    tmp0 = -z1 * 1730 + z2 * 11893 - z3 * 17799 + z4 * 8697;
    tmp2 = -z1 * 4176 - z2 * 4926 + z3 * 7373 + z4 * 20995;
    // 13 bits of constants, 2 kept from the first pass, 3 for the division by 8 and 1 for the
    // extra doubling, 19 in all.
    constexpr int shift = const_bits + pass1_bits + 3 + 1;
    dst[0] = clamp_sample(c, descale(tmp10 + tmp2, shift));
    dst[3] = clamp_sample(c, descale(tmp10 - tmp2, shift));
    dst[1] = clamp_sample(c, descale(tmp12 + tmp0, shift));
    dst[2] = clamp_sample(c, descale(tmp12 - tmp0, shift));
  }
}

void jcodec_idct_2x2(const jcodec_context* c, const int16_t* in, const int32_t* q, uint8_t* output, int32_t stride) {
  constexpr int const_bits = 13, pass1_bits = 2;
  auto descale = [](int64_t x, int n) { return (x + (int64_t(1) << (n - 1))) >> n; };
  int64_t work[8 * 2] = {};
  for (int col = 0; col < 8; ++col) {
    // At quarter size, frequencies 2, 4 and 6 average to zero over each group of four samples.
    // Only column 0 and the odd columns count, and within a column only row 0 and the odd rows.
    if (col == 2 || col == 4 || col == 6) continue;
    auto d = [&](int r) { return int64_t(in[r * 8 + col]) * q[r * 8 + col]; };
    if (!in[8 + col] && !in[24 + col] && !in[40 + col] && !in[56 + col]) {
      work[col] = work[8 + col] = d(0) * 4;
      continue;
    }
    const int64_t tmp10 = d(0) * (int64_t(1) << (const_bits + 2));
    const int64_t tmp0 = -d(7) * 5906 + d(5) * 6967 - d(3) * 10426 + d(1) * 29692;
    work[col] = descale(tmp10 + tmp0, const_bits - pass1_bits + 2);
    work[8 + col] = descale(tmp10 - tmp0, const_bits - pass1_bits + 2);
  }
  for (int row = 0; row < 2; ++row) {
    const int64_t* w = work + row * 8;
    uint8_t* dst = output + size_t(row) * size_t(stride);
    if (!w[1] && !w[3] && !w[5] && !w[7]) {
      dst[0] = dst[1] = clamp_sample(c, w[0] >> (pass1_bits + 3));
      continue;
    }
    const int64_t tmp10 = w[0] * (int64_t(1) << (const_bits + 2));
    const int64_t tmp0 = -w[7] * 5906 + w[5] * 6967 - w[3] * 10426 + w[1] * 29692;
    // The even term is scaled by 2 more bits than the constants, so the shift is 20: w[0] = 64
    // gives 64 * 32768, which descales to 2.
    constexpr int shift = const_bits + pass1_bits + 3 + 2;
    dst[0] = clamp_sample(c, descale(tmp10 + tmp0, shift));
    dst[1] = clamp_sample(c, descale(tmp10 - tmp0, shift));
  }
}

// The first coefficient divided by 8 is the block's mean. The shift rounds down, so 12 becomes 1,
// where jcodec_idct_1x1 rounds it to 2. One sample is written, so the stride is not needed.
void jcodec_idct_1x1_block(const jcodec_context* c, const int16_t* in, const int32_t* q, uint8_t* output, int32_t) {
  output[0] = clamp_sample(c, (int64_t(in[0]) * q[0]) >> 3);
}

// The accurate integer transform, kept for callers that want libjpeg's ISLOW samples.
namespace {

// One 8-point pass of the integer inverse transform, 13-bit constants, not
// yet descaled: out[k] is output sample k of the pass.
void idct_islow_1d(const int64_t in[8], int64_t out[8]) {
  constexpr int const_bits = 13;
  constexpr int64_t f0_298 = 2446, f0_390 = 3196, f0_541 = 4433, f0_765 = 6270, f0_899 = 7373, f1_175 = 9633,
                    f1_501 = 12299, f1_847 = 15137, f1_961 = 16069, f2_053 = 16819, f2_562 = 20995, f3_072 = 25172;
  int64_t z2 = in[2], z3 = in[6];
  // z1 is shared by both rotated terms, which saves one multiplication.
  int64_t z1 = (z2 + z3) * f0_541;
  int64_t tmp2 = z1 - z3 * f1_847, tmp3 = z1 + z2 * f0_765;
  // Inputs 0 and 4 have no constant to multiply by, so they are raised by 13 bits to match the
  // scale of the other terms.
  int64_t tmp0 = (in[0] + in[4]) * (int64_t(1) << const_bits);
  int64_t tmp1 = (in[0] - in[4]) * (int64_t(1) << const_bits);
  const int64_t tmp10 = tmp0 + tmp3, tmp13 = tmp0 - tmp3, tmp11 = tmp1 + tmp2, tmp12 = tmp1 - tmp2;
  // tmp0 to tmp3 are reused for the odd inputs, so the even half must already be stored in tmp10
  // to tmp13.
  tmp0 = in[7];
  tmp1 = in[5];
  tmp2 = in[3];
  tmp3 = in[1];
  z1 = tmp0 + tmp3;
  z2 = tmp1 + tmp2;
  z3 = tmp0 + tmp2;
  int64_t z4 = tmp1 + tmp3;
  const int64_t z5 = (z3 + z4) * f1_175;
  tmp0 *= f0_298;
  tmp1 *= f2_053;
  tmp2 *= f3_072;
  tmp3 *= f1_501;
  z1 *= -f0_899;
  z2 *= -f2_562;
  z3 = z3 * -f1_961 + z5;
  z4 = z4 * -f0_390 + z5;
  // Each odd term adds two of the shared products, so z1 to z4 must have been scaled by this
  // point.
  tmp0 += z1 + z3;
  tmp1 += z2 + z4;
  tmp2 += z2 + z3;
  tmp3 += z1 + z4;
  out[0] = tmp10 + tmp3;
  out[7] = tmp10 - tmp3;
  out[1] = tmp11 + tmp2;
  out[6] = tmp11 - tmp2;
  out[2] = tmp12 + tmp1;
  out[5] = tmp12 - tmp1;
  out[3] = tmp13 + tmp0;
  out[4] = tmp13 - tmp0;
}

}  // namespace


// Takes plain quantisers like the reduced transforms, and runs every column and row in full with
// no shortcut for zeros.
void jcodec_idct_islow(const jcodec_context* context, const int16_t* coefficients, const int32_t* quantisers,
                       uint8_t* output, int32_t stride) {
  constexpr int const_bits = 13, pass1_bits = 2;
  auto descale = [](int64_t x, int n) { return (x + (int64_t(1) << (n - 1))) >> n; };
  int64_t work[64];
  for (int col = 0; col < 8; ++col) {
    int64_t in[8], out[8];
    for (int r = 0; r < 8; ++r) in[r] = int64_t(coefficients[r * 8 + col]) * quantisers[r * 8 + col];
    idct_islow_1d(in, out);
    // Leaves 2 fraction bits in work, so the second pass loses less to rounding; the row descale
    // removes them with the 13 constant bits and the 3 for the division by 8.
    for (int r = 0; r < 8; ++r) work[r * 8 + col] = descale(out[r], const_bits - pass1_bits);
  }
  const int32_t* clamp = context->clamp;
  // Out-of-range values wrap into the table's 1024 entries around the origin.
  auto put = [clamp](int64_t v) { return uint8_t(clamp[((v + 128) & 1023) - 128]); };
  for (int row = 0; row < 8; ++row) {
    int64_t out[8];
    idct_islow_1d(work + row * 8, out);
    uint8_t* dst = output + size_t(row) * size_t(stride);
    // The mask in put keeps every index within -128 to 895, so no range test is needed, but large
    // values wrap rather than saturate: 900 reads index -124 and gives 4, while -200 reads index
    // 824 and gives 0.
    for (int k = 0; k < 8; ++k) dst[k] = put(descale(out[k], const_bits + pass1_bits + 3));
  }
}

void jcodec_idct_1x1(const jcodec_context* context, const int16_t* coefficients, const int32_t* quantisers,
                     uint8_t* output, int32_t) {
  // Adding 4 rounds the division by 8 to nearest: 12 becomes 2, which is sample 130. The lookup
  // wraps as in jcodec_idct_islow.
  const int64_t dc = (int64_t(coefficients[0]) * quantisers[0] + 4) >> 3;
  output[0] = uint8_t(context->clamp[((dc + 128) & 1023) - 128]);
}

