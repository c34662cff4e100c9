// The 8x8 transform and (de)quantisation kernels: a generic fixed-point design
// for tier 0 and an SSE2 design for tiers 1-3. Both are reproduced exactly, so
// a block gives the same samples on every machine of its tier.
#include "core/jprim/jprim.h"

#include <emmintrin.h>

#include <cmath>
#include <cstddef>

namespace {

// Converts 8x8 blocks between quantised coefficients and samples, with a scalar and an SSE2 form
// of each step whose rounding and overflow differ. Decoding on the vector side goes from
// jprim_dequant_idct_store_8x8_vector through idct_store to idct_columns, which dequantises,
// transforms rows and then columns, and hands back eight rows to be stored as bytes. The scalar
// inverse takes columns first and works in place on dequantised values. Both forward transforms
// give coefficients at their true scale, which the quantisation kernels then multiply by
// reciprocals and round half to even. The shared data are constant tables, so calls on different
// blocks do not affect each other.
inline int16_t sat16(int64_t v) { return static_cast<int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }
inline int16_t low16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v))); }
// 32-bit two's complement arithmetic of the generic designs.
inline int32_t wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// W_k(4), W_k(2), W_k(6), W_k(1), W_k(3), W_k(5), W_k(7) for the row scales k.
constexpr int16_t kRowTable[8][7] = {
    {16384, 21407, 8867, 22725, 19266, 12873, 4520}, {22725, 29692, 12299, 31521, 26722, 17855, 6270},
    {21407, 27969, 11585, 29692, 25172, 16819, 5906}, {19266, 25172, 10426, 26722, 22654, 15137, 5315},
    {16384, 21407, 8867, 22725, 19266, 12873, 4520}, {19266, 25172, 10426, 26722, 22654, 15137, 5315},
    {21407, 27969, 11585, 29692, 25172, 16819, 5906}, {22725, 29692, 12299, 31521, 26722, 17855, 6270}};
// Added before the row pass shifts right by 11. Row 0's 65536 becomes 32 there, which is the
// rounding half of the column pass's final shift by 6; the other entries become 1 for rows 1 and 2
// and 0 for rows 3 to 7.
constexpr int32_t kRowRounder[8] = {65536, 2901, 2260, 1704, 1024, 455, 512, 373};

// W_k(m) for m = 1..7.
constexpr int16_t w_of(int k, int m) {
  switch (m) {
    case 1: return kRowTable[k][3];
    case 2: return kRowTable[k][1];
    case 3: return kRowTable[k][4];
    case 4: return kRowTable[k][0];
    case 5: return kRowTable[k][5];
    case 6: return kRowTable[k][2];
    default: return kRowTable[k][6];
  }
}

// T_k(j, i): the forward row weights, each a W_k value with the cosine's sign.
constexpr int16_t forward_weight(int k, int j, int i) {
  if (j == 0) return kRowTable[k][0];
  // The angle is m sixteenths of a half turn, so it repeats after 32, mirrors at 16 and changes
  // sign about 8. For k = 0, j = 3, i = 3: 21 folds to 11, then to 5 with a minus sign, giving
  // -12873.
  int m = ((2 * i + 1) * j) % 32;
  int sign = 1;
  if (m > 16) m = 32 - m;
  if (m > 8) {
    m = 16 - m;
    sign = -sign;
  }
  if (m == 8) return 0;
  return static_cast<int16_t>(sign * w_of(k, m));
}

// --- generic inverse transform -------------------------------------------------

// 32-bit two's complement products and sums, done unsigned so that they wrap.
inline uint32_t u(int32_t v) { return static_cast<uint32_t>(v); }
// Back to signed before a right shift, so that the shift keeps the sign.
inline int32_t s32(uint32_t v) { return static_cast<int32_t>(v); }

// One eight-point inverse pass whose results carry a factor of 32768: an X[0] of 1 alone gives
// 32768 in all eight places. The callers shift that factor out.
void idct_1d(const int32_t* X, int32_t* x) {
  // The shared product z saves a multiplication: t2 comes to 42814 * X[2] + 17734 * X[6], and t6
  // to 17734 * X[2] - 42813 * X[6]. The w and v groups below work the same way.
  const uint32_t z = (u(X[2]) + u(X[6])) * 17734u;
  const uint32_t t2 = z + 25080u * u(X[2]);
  const uint32_t t6 = z - 60547u * u(X[6]);
  const uint32_t A = (u(X[0]) + u(X[4])) * 32768u;
  const uint32_t B = (u(X[0]) - u(X[4])) * 32768u;
  const uint32_t E0 = A + t2, E3 = A - t2, E1 = B + t6, E2 = B - t6;
  const uint32_t w = (u(X[3]) + u(X[5])) * 27246u;
  const uint32_t p = w - 9041u * u(X[5]);
  const uint32_t r = w - 45451u * u(X[3]);
  const uint32_t v = (u(X[1]) + u(X[7])) * 6393u;
  const uint32_t q = v + 25746u * u(X[1]);
  const uint32_t s = v - 38531u * u(X[7]);
  // 5793 / 4096 is the square root of 2. The sum is rounded down by 12 bits before it is
  // multiplied, because the full product would need more than 32 bits.
  const uint32_t O0 = 5793u * u(s32(p + q + 2048u) >> 12);
  const uint32_t O3 = 5793u * u(s32(r + s + 2048u) >> 12);
  const uint32_t qp = q - p, sr = s - r;
  const uint32_t O1 = qp + sr, O2 = qp - sr;
  x[0] = s32(E0 + O0);
  x[7] = s32(E0 - O0);
  x[1] = s32(E1 + O1);
  x[6] = s32(E1 - O1);
  x[2] = s32(E2 + O2);
  x[5] = s32(E2 - O2);
  x[3] = s32(E3 + O3);
  x[4] = s32(E3 - O3);
}

// --- generic forward transform -------------------------------------------------

// One eight-point pass; `last` selects the column pass's scaling.
void fdct_1d(const int32_t* x, int32_t* y, bool last) {
  // The row pass leaves its results 8 times too large for precision, and the column pass divides
  // by 64, which makes the 1/8 of the whole transform. That ratio of 512 is the 9 bits between the
  // two shifts, and the same ratio separates the two forms of y[0] and y[4].
  const int32_t shift = last ? 21 : 12;
  const int64_t round = int64_t{1} << (shift - 1);
  auto R = [&](int64_t v) { return wrap(wrap(v + round) >> shift); };
  const int32_t tmp0 = x[0] + x[7], tmp7 = x[0] - x[7], tmp1 = x[1] + x[6], tmp6 = x[1] - x[6];
  const int32_t tmp2 = x[2] + x[5], tmp5 = x[2] - x[5], tmp3 = x[3] + x[4], tmp4 = x[3] - x[4];
  const int32_t tmp10 = tmp0 + tmp3, tmp13 = tmp0 - tmp3, tmp11 = tmp1 + tmp2, tmp12 = tmp1 - tmp2;
  if (last) {
    y[0] = (tmp10 + tmp11 + 32) >> 6;
    y[4] = (tmp10 - tmp11 + 32) >> 6;
  } else {
    y[0] = wrap(int64_t{8} * (tmp10 + tmp11));
    y[4] = wrap(int64_t{8} * (tmp10 - tmp11));
  }
  const int32_t z = wrap(int64_t{tmp12 + tmp13} * 17734);
  y[2] = R(int64_t{z} + int64_t{25080} * tmp13);
  y[6] = R(int64_t{z} - int64_t{60547} * tmp12);
  // 46341 / 4096 is 8 times the square root of 2, so s1 and s2 share the factor 8 that z1 and z2
  // carry.
  const int32_t s1 = wrap(int64_t{46341} * tmp4 + 2048) >> 12;
  const int32_t s2 = wrap(int64_t{46341} * tmp7 + 2048) >> 12;
  const int32_t z1 = 8 * (tmp5 + tmp6), z2 = 8 * (tmp6 - tmp5);
  const int32_t u = z1 + s2, v = z2 + s1;
  // Two rotations with a shared product each. y[1] is 4017 * u + 799 * v, the cosine and sine of a
  // sixteenth of a half turn times 4096; y[3] and y[5] do the same for three sixteenths.
  y[1] = R(int64_t{799} * (u + v) + int64_t{3218} * u);
  y[7] = R(int64_t{799} * (u + v) - int64_t{4816} * v);
  const int32_t g = s2 - z1, h = s1 - z2;
  y[3] = R(int64_t{3406} * (g + h) - int64_t{5681} * h);
  y[5] = R(int64_t{3406} * (g + h) - int64_t{1130} * g);
}

// --- vector helpers --------------------------------------------------------------

inline __m128i set_pairs(int16_t a, int16_t b, int16_t c, int16_t d, int16_t e, int16_t f, int16_t g, int16_t h) {
  return _mm_setr_epi16(a, b, c, d, e, f, g, h);
}
// floor(x * c / 65536) lane by lane.
inline __m128i M(__m128i x, int16_t c) { return _mm_mulhi_epi16(x, _mm_set1_epi16(c)); }
// Saturating, so a sum outside 16 bits stops at -32768 or 32767 instead of changing sign.
inline __m128i add(__m128i a, __m128i b) { return _mm_adds_epi16(a, b); }
inline __m128i sub(__m128i a, __m128i b) { return _mm_subs_epi16(a, b); }

}  // namespace

// --- dequantisation -------------------------------------------------------------

jprim_status jprim_dequant_8x8(const int16_t* coefficients, const int16_t* quantisers, int16_t* output, int32_t count) {
  if (!coefficients || !quantisers || !output) return -8;
  if (count <= 0) return -6;
  // Products outside 16 bits are clamped: 300 * 200 gives 32767, where the wrapping form below
  // gives -5536.
  for (int32_t i = 0; i < count; ++i) output[i] = sat16(int32_t{coefficients[i]} * quantisers[i]);
  return 0;
}

void jprim_dequant_8x8_wrap(const int16_t* coefficients, int16_t* output, const int16_t* quantisers) {
  for (int i = 0; i < 64; i += 8) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coefficients + i));
    const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(quantisers + i));
    // Keeps the low 16 bits of each product. Eight lanes are loaded before they are stored, so
    // output may be the coefficient array itself. Exactly 64 values are handled and no pointer is
    // tested.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(output + i), _mm_mullo_epi16(c, q));
  }
}

// --- inverse transforms ----------------------------------------------------------

jprim_status jprim_idct_8x8_scalar(int16_t* block) {
  if (!block) return -8;
  int16_t mid[64];
  int32_t X[8], x[8];
  for (int c = 0; c < 8; ++c) {
    for (int k = 0; k < 8; ++k) X[k] = block[8 * k + c];
    idct_1d(X, x);
    // Shifting by 12 leaves 3 of the 15 fraction bits. A first coefficient of 80 alone becomes 640
    // down the first column.
    for (int k = 0; k < 8; ++k) mid[8 * k + c] = low16(s32(u(x[k]) + 2048u) >> 12);
  }
  for (int r = 0; r < 8; ++r) {
    for (int k = 0; k < 8; ++k) X[k] = mid[8 * r + k];
    idct_1d(X, x);
    // Shifting by 21 removes the remaining scale and the transform's factor of 1/8: the 640
    // becomes (640 * 32768 + 1048576) >> 21 = 10, which is 80 / 8. The result is neither
    // level-shifted nor clamped, and low16 wraps.
    for (int k = 0; k < 8; ++k) block[8 * r + k] = low16(s32(u(x[k]) + 1048576u) >> 21);
  }
  return 0;
}

namespace {

// The vector inverse transform in one body. Dequant multiplies the coefficients
// lane by lane first (wrapping, as the separate dequantisation does). Rows is
// the number of leading rows that may hold nonzero coefficients: a row of
// zeros gives its rounder alone, and 0 stands for the first coefficient alone.
template <bool Dequant, int Rows>
__attribute__((always_inline)) inline void idct_columns(const int16_t* source, const int16_t* quantisers, __m128i* out) {
  // The caller must make sure that the rows from Rows on are zero, or for 0 everything past the
  // first coefficient, because those values are not read.
  constexpr bool DcOnly = Rows == 0;
  __m128i rows[8];
  if constexpr (DcOnly) {
    int32_t dc = source[0];
    // Multiplied as unsigned and cut to 16 bits, to wrap just as _mm_mullo_epi16 does in the
    // general path.
    if constexpr (Dequant) dc = int16_t(uint16_t(uint32_t(dc) * uint32_t(uint16_t(quantisers[0]))));
    // Equals dc * 8 + 32 in every lane: 80 gives 672, and the final shift by 6 makes it 10. The
    // pack saturates as the general path's does, so both paths give the same bits.
    const __m128i first = _mm_set1_epi32((dc * kRowTable[0][0] + kRowRounder[0]) >> 11);
    rows[0] = _mm_packs_epi32(first, first);
    for (int k = 1; k < 8; ++k) rows[k] = _mm_set1_epi16(int16_t(kRowRounder[k] >> 11));
  } else {
    // Unrolled, the weights of every row become constants.
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k) {
      if (k >= Rows) {
        // The rounder must still be added for a skipped row; leaving it out could change samples
        // from those of the full transform.
        rows[k] = _mm_set1_epi16(int16_t(kRowRounder[k] >> 11));
        continue;
      }
      // Row k of the table already contains the cosine factor that the column pass would owe row
      // k, so that pass gets by with tangents and one factor of the square root of one half.
      const int16_t* W = kRowTable[k];
      const int16_t W4 = W[0], W2 = W[1], W6 = W[2], W1 = W[3], W3 = W[4], W5 = W[5], W7 = W[6];
      // The row is read in 8-byte halves, so any alignment of the source serves.
      __m128i lo = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + 8 * k));
      __m128i hi = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + 8 * k + 4));
      if constexpr (Dequant) {
        lo = _mm_mullo_epi16(lo, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(quantisers + 8 * k)));
        hi = _mm_mullo_epi16(hi, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(quantisers + 8 * k + 4)));
      }
      const __m128i p = _mm_unpacklo_epi16(lo, hi);  // x0 x4 x1 x5 x2 x6 x3 x7
      // Each input pair is copied to all four positions, so that one multiply-add computes its
      // share of four outputs at once.
      const __m128i p04 = _mm_shuffle_epi32(p, 0x00), p15 = _mm_shuffle_epi32(p, 0x55);
      const __m128i p26 = _mm_shuffle_epi32(p, 0xAA), p37 = _mm_shuffle_epi32(p, 0xFF);
      __m128i a = _mm_madd_epi16(p04, set_pairs(W4, W4, W4, -W4, W4, -W4, W4, W4));
      a = _mm_add_epi32(a, _mm_madd_epi16(p26, set_pairs(W2, W6, W6, -W2, -W6, W2, -W2, -W6)));
      a = _mm_add_epi32(a, _mm_set1_epi32(kRowRounder[k]));
      __m128i b = _mm_madd_epi16(p15, set_pairs(W1, W5, W3, -W1, W5, W7, W7, W3));
      b = _mm_add_epi32(b, _mm_madd_epi16(p37, set_pairs(W3, W7, -W7, -W5, -W1, W3, -W5, -W1)));
      const __m128i first = _mm_srai_epi32(_mm_add_epi32(a, b), 11);   // y0 y1 y2 y3
      // The even part a and odd part b give mirrored outputs as sum and difference, so the second
      // half comes out in the order 7 to 4. The column pass works lane by lane and can leave that
      // order until its end.
      const __m128i second = _mm_srai_epi32(_mm_sub_epi32(a, b), 11);  // y7 y6 y5 y4
      rows[k] = _mm_packs_epi32(first, second);
    }
  }
  const __m128i Y0 = rows[0], Y1 = rows[1], Y2 = rows[2], Y3 = rows[3];
  const __m128i Y4 = rows[4], Y5 = rows[5], Y6 = rows[6], Y7 = rows[7];
  // Column pass, with M(x, c) as multiplication by c / 65536: 13036 is the tangent of one
  // sixteenth of a half turn and 27146 that of two sixteenths.
  const __m128i tp17 = add(Y1, M(Y7, 13036));
  const __m128i tm17 = sub(M(Y1, 13036), Y7);
  // The tangent of three sixteenths is 43790 / 65536, too large for a signed 16-bit constant. It
  // is stored as 43790 - 65536 = -21746, and adding the operand once more restores the missing
  // whole.
  const __m128i tp35 = add(Y3, add(Y5, M(Y5, -21746)));
  const __m128i tm35 = sub(Y5, add(Y3, M(Y3, -21746)));
  const __m128i b0 = add(tp17, tp35), b3 = add(tm17, tm35);
  const __m128i t1 = sub(tp17, tp35), t2 = sub(tm17, tm35);
  const __m128i s12 = add(t1, t2), d12 = sub(t1, t2);
  // The same device: -19195 plus 65536 is 46341, so this multiplies by the square root of one
  // half.
  const __m128i b1 = add(s12, M(s12, -19195)), b2 = add(d12, M(d12, -19195));
  const __m128i tp26 = add(Y2, M(Y6, 27146));
  const __m128i tm26 = sub(M(Y2, 27146), Y6);
  const __m128i s04 = add(Y0, Y4), d04 = sub(Y0, Y4);
  const __m128i a0 = add(s04, tp26), a3 = sub(s04, tp26), a1 = add(d04, tm26), a2 = sub(d04, tm26);
  out[0] = add(a0, b0);
  out[1] = add(a1, b1);
  out[2] = add(a2, b2);
  out[3] = add(a3, b3);
  out[4] = sub(a3, b3);
  out[5] = sub(a2, b2);
  out[6] = sub(a1, b1);
  out[7] = sub(a0, b0);
  // The 32 from row 0's rounder has reached every lane with a plus sign, through a0 to a3, so this
  // shift by 6 rounds to nearest without another addition.
  for (int k = 0; k < 8; ++k)
    // Lanes 4-7 hold columns 7..4: reverse them back.
    out[k] = _mm_shufflehi_epi16(_mm_srai_epi16(out[k], 6), 0x1B);
}

// One instance per row count, so the zero rows are dropped at compile time. The stride is a
// ptrdiff_t so that k * stride is formed at pointer width.
template <int Rows>
void idct_store(const int16_t* coefficients, const int16_t* quantisers, uint8_t* output, ptrdiff_t stride) {
  __m128i out[8];
  idct_columns<true, Rows>(coefficients, quantisers, out);
  // Level shift with saturation: 128 and above give 255, below -128 give 0.
  const __m128i offset = _mm_set1_epi16(128);
#pragma GCC unroll 8
  for (int k = 0; k < 8; ++k) {
    const __m128i v = _mm_adds_epi16(out[k], offset);
    // Only the low 8 bytes are written, so nothing beyond the block's eight samples in an output
    // row is touched. A sample of 10 is stored as 138, and one of -130 becomes -2 and is stored as
    // 0.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(output + k * stride), _mm_packus_epi16(v, v));
  }
}

// Rows of the block that the first n coefficients in zigzag order reach.
struct RowsForCount {
  // 65 entries, so that a count of 64 can be used as an index; entry 0 stays 0.
  uint8_t rows[65];
  constexpr RowsForCount() : rows{} {
    constexpr uint8_t zigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                    12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                    35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                    58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
    uint8_t reached = 0;
    for (int n = 1; n <= 64; ++n) {
      const uint8_t row = uint8_t(zigzag[n - 1] / 8 + 1);
      // A running maximum, because the scan climbs back up: the fourth coefficient is in the third
      // row and the sixth in the first, yet the entry for 6 must remain 3.
      if (row > reached) reached = row;
      rows[n] = reached;
    }
  }
};
constexpr RowsForCount kRowsForCount;

}  // namespace

void jprim_idct_8x8_vector(const int16_t* source, int16_t* destination) {
  __m128i out[8];
  idct_columns<false, 8>(source, nullptr, out);
  // Stores signed samples without the level shift. All of source has been read by now, so
  // destination may be the same block.
  for (int k = 0; k < 8; ++k) _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + 8 * k), out[k]);
}

void jprim_dequant_idct_store_8x8_vector(const int16_t* coefficients, const int16_t* quantisers, int32_t count,
                                          uint8_t* output, int32_t stride) {
  // Most blocks of photographs end in the first rows; the rows below cost nothing.
  switch (count <= 1 ? 0 : count >= 64 ? 8 : kRowsForCount.rows[count]) {
    // Counts of 1 or less come here and counts of 64 or more take the full transform. A count of
    // 10 reaches natural position 24, in the fourth row, and so uses idct_store<4>. A count that
    // is too low would silently drop coefficients.
    case 0: return idct_store<0>(coefficients, quantisers, output, stride);
    case 1: return idct_store<1>(coefficients, quantisers, output, stride);
    case 2: return idct_store<2>(coefficients, quantisers, output, stride);
    case 3: return idct_store<3>(coefficients, quantisers, output, stride);
    case 4: return idct_store<4>(coefficients, quantisers, output, stride);
    case 5: return idct_store<5>(coefficients, quantisers, output, stride);
    case 6: return idct_store<6>(coefficients, quantisers, output, stride);
    case 7: return idct_store<7>(coefficients, quantisers, output, stride);
    default: return idct_store<8>(coefficients, quantisers, output, stride);
  }
}

// --- forward transforms ----------------------------------------------------------

jprim_status jprim_fdct_8x8_scalar(int16_t* block) {
  if (!block) return -8;
  int16_t mid[64];
  int32_t x[8], y[8];
  // Rows go to mid with a factor of 8, and columns then write back over block. In a flat block of
  // 100, each row gives 6400 and the column pass (8 * 6400 + 32) >> 6 = 800.
  for (int r = 0; r < 8; ++r) {
    for (int k = 0; k < 8; ++k) x[k] = block[8 * r + k];
    fdct_1d(x, y, false);
    for (int k = 0; k < 8; ++k) mid[8 * r + k] = low16(y[k]);
  }
  for (int c = 0; c < 8; ++c) {
    for (int k = 0; k < 8; ++k) x[k] = mid[8 * k + c];
    fdct_1d(x, y, true);
    for (int k = 0; k < 8; ++k) block[8 * k + c] = low16(y[k]);
  }
  return 0;
}

namespace {

struct ForwardWeights {
  // Aligned because the transform reads it with _mm_load_si128, which faults on an address that is
  // not a multiple of 16.
  alignas(16) int16_t t[8][8][8];  // [row k][output j][input i]
  ForwardWeights() {
    for (int k = 0; k < 8; ++k)
      for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 8; ++i) t[k][j][i] = forward_weight(k, j, i);
  }
};
// Filled once during static initialisation and only read afterwards, so threads need no lock for
// it.
const ForwardWeights kForward;

// M rounds down, and setting the lowest bit makes up for part of that: 6 becomes 7, while 7 stays
// 7.
inline __m128i or1(__m128i v) { return _mm_or_si128(v, _mm_set1_epi16(1)); }

}  // namespace

// Columns are transformed first, without their cosine factors, and the row weights of kForward
// supply those together with the row pass. The whole source is loaded before the first store, so
// the transform may run in place.
void jprim_fdct_8x8_vector(const int16_t* source, int16_t* destination) {
  __m128i x[8];
  for (int k = 0; k < 8; ++k) x[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 8 * k));
  const __m128i tp07 = add(x[0], x[7]), tp16 = add(x[1], x[6]), tp25 = add(x[2], x[5]), tp34 = add(x[3], x[4]);
  const __m128i tm07 = sub(x[0], x[7]), tm16 = sub(x[1], x[6]), tm25 = sub(x[2], x[5]), tm34 = sub(x[3], x[4]);
  const __m128i t16 = _mm_slli_epi16(tp16, 3), t25 = _mm_slli_epi16(tp25, 3);
  const __m128i tmp11 = add(t16, t25), tmp12 = sub(t16, t25);
  // The shift by 3 keeps three fraction bits. Level-shifted 8-bit samples reach at most 8 * 128 *
  // 8 = 8192 here, well within 16 bits.
  const __m128i tmp10 = _mm_slli_epi16(add(tp07, tp34), 3), tmp13 = _mm_slli_epi16(sub(tp07, tp34), 3);
  __m128i c[8];
  c[0] = add(tmp10, tmp11);
  c[4] = sub(tmp10, tmp11);
  c[2] = or1(add(tmp13, M(tmp12, 27146)));
  c[6] = or1(sub(M(tmp13, 27146), tmp12));
  const __m128i m16 = _mm_slli_epi16(tm16, 4), m25 = _mm_slli_epi16(tm25, 4);
  // 23170 / 65536 is half the square root of one half; with the shift by 4 the result is 8 times
  // the square root of one half, the scale of t07 and t34.
  const __m128i p = or1(M(add(m16, m25), 23170));
  const __m128i q = M(sub(m16, m25), 23170);
  const __m128i t34 = _mm_slli_epi16(tm34, 3), t07 = _mm_slli_epi16(tm07, 3);
  const __m128i tp465 = add(t34, q), tm465 = sub(t34, q), tp765 = add(t07, p), tm765 = sub(t07, p);
  c[1] = or1(add(tp765, M(tp465, 13036)));
  c[7] = sub(M(tp765, 13036), tp465);
  c[3] = sub(tm765, add(tm465, M(tm465, -21746)));
  c[5] = add(add(tm765, M(tm765, -21746)), tm465);
  // Half of 2^20, for the shift by 20 below. A flat block of 100 has c[0] = 6400 in each lane, and
  // 8 * 6400 * 16384 shifted down gives 800, as in the scalar form.
  const __m128i rounder = _mm_set1_epi32(524288);
  for (int k = 0; k < 8; ++k) {
    __m128i s[8];
    // Each s[j] holds four partial sums of output j. The unpacks and additions below transpose and
    // add them, so that y03 and y47 each hold four finished sums in order.
    for (int j = 0; j < 8; ++j)
      s[j] = _mm_madd_epi16(c[k], _mm_load_si128(reinterpret_cast<const __m128i*>(kForward.t[k][j])));
    // Horizontal sums of the eight 4-lane partial sums.
    const __m128i s01 = _mm_add_epi32(_mm_unpacklo_epi32(s[0], s[1]), _mm_unpackhi_epi32(s[0], s[1]));
    const __m128i s23 = _mm_add_epi32(_mm_unpacklo_epi32(s[2], s[3]), _mm_unpackhi_epi32(s[2], s[3]));
    const __m128i s45 = _mm_add_epi32(_mm_unpacklo_epi32(s[4], s[5]), _mm_unpackhi_epi32(s[4], s[5]));
    const __m128i s67 = _mm_add_epi32(_mm_unpacklo_epi32(s[6], s[7]), _mm_unpackhi_epi32(s[6], s[7]));
    const __m128i y03 = _mm_add_epi32(_mm_unpacklo_epi64(s01, s23), _mm_unpackhi_epi64(s01, s23));
    const __m128i y47 = _mm_add_epi32(_mm_unpacklo_epi64(s45, s67), _mm_unpackhi_epi64(s45, s67));
    const __m128i lo = _mm_srai_epi32(_mm_add_epi32(y03, rounder), 20);
    const __m128i hi = _mm_srai_epi32(_mm_add_epi32(y47, rounder), 20);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + 8 * k), _mm_packs_epi32(lo, hi));
  }
}

// --- quantisation -----------------------------------------------------------------

namespace {

// Computes reciprocal * coefficient / 2^shift, rounded half to even and clamped to 16 bits.
int16_t quant_one(uint16_t reciprocal, int16_t coefficient, int32_t shift) {
  const int64_t b = int64_t{reciprocal} * coefficient;
  if (shift == 15) {
    // 65535 * 32768 is below 2^31, so the product fits.
    const int32_t p = static_cast<int32_t>(b);
    // Halving p first leaves room for the rounding term. That term is 8192, or 8191 when the
    // quotient is even and p's lowest bit is clear, so exact halves go to even: 16384 (0.5) gives
    // 0, 49152 (1.5) gives 2, and 16385 gives 1.
    return sat16(((p >> 1) + ((16384 + (p & 1) - (((p >> 15) & 1) ^ 1)) >> 1)) >> 14);
  }
  // The product is below 2^31 in size, so the quotient is under one half and rounds to 0.
  if (shift >= 32) return 0;
  if (shift <= 0) {
    const int64_t first = sat16(b);
    // A left shift beyond 16 changes nothing, since any nonzero value times 65536 already
    // saturates.
    return sat16(first * (int64_t{1} << (-shift > 16 ? 16 : -shift)));
  }
  // The shift rounds down for negative products too, so rem is never negative. For b = -3 and
  // shift 1, q is -2 and rem equals half; q is even and stays -2.
  int64_t q = b >> shift;
  const int64_t rem = b - (q << shift), half = int64_t{1} << (shift - 1);
  if (rem > half || (rem == half && (q & 1))) ++q;
  return sat16(q);
}

}  // namespace

jprim_status jprim_quant_8x8(const uint16_t* reciprocals, const int16_t* coefficients, int16_t* output, int32_t count,
                             int32_t shift) {
  if (!reciprocals || !coefficients || !output) return -8;
  if (count <= 0) return -6;
  for (int32_t i = 0; i < count; ++i) output[i] = quant_one(reciprocals[i], coefficients[i], shift);
  return 0;
}

void jprim_quant_8x8_vector(const uint16_t* reciprocals, const int16_t* coefficients, int16_t* output, int32_t count,
                            int32_t shift) {
  int32_t i = 0;
  if (shift == 15) {
    // The store in the vector loop needs a 16-byte aligned address, so leading values are done
    // singly: an output address ending in 0xA takes three of them.
    while (i < count && (reinterpret_cast<uintptr_t>(output + i) & 15)) {
      output[i] = quant_one(reciprocals[i], coefficients[i], 15);
      ++i;
    }
    const __m128i one = _mm_set1_epi32(1), k16384 = _mm_set1_epi32(16384);
    for (; i + 8 <= count; i += 8) {
      // The multiplication reads r as signed, that is, 65536 too low when its top bit is set, so c
      // is added to the high half. For r = 40000 and c = 2 the high half is -1 + 2 = 1, as in
      // 80000 = 65536 + 14464.
      const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(reciprocals + i));
      const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coefficients + i));
      // Unsigned reciprocal times signed coefficient: correct the signed high half.
      const __m128i hi = _mm_add_epi16(_mm_mulhi_epi16(r, c), _mm_and_si128(_mm_srai_epi16(r, 15), c));
      const __m128i lo = _mm_mullo_epi16(r, c);
      __m128i res[2];
      for (int h = 0; h < 2; ++h) {
        const __m128i b = h == 0 ? _mm_unpacklo_epi16(lo, hi) : _mm_unpackhi_epi16(lo, hi);
        // One where the quotient's lowest bit is clear. This and the next two lines are
        // quant_one's formula for shift 15, so a value's result does not depend on which loop
        // handles it.
        const __m128i odd15 = _mm_xor_si128(_mm_and_si128(_mm_srai_epi32(b, 15), one), one);
        const __m128i t = _mm_srai_epi32(_mm_sub_epi32(_mm_add_epi32(k16384, _mm_and_si128(b, one)), odd15), 1);
        res[h] = _mm_srai_epi32(_mm_add_epi32(_mm_srai_epi32(b, 1), t), 14);
      }
      _mm_store_si128(reinterpret_cast<__m128i*>(output + i), _mm_packs_epi32(res[0], res[1]));
    }
  }
  // Takes the last values, fewer than eight, after the vector loop, and every value when shift is
  // not 15. A count of 0 or less does nothing, where jprim_quant_8x8 returns -6.
  for (; i < count; ++i) output[i] = quant_one(reciprocals[i], coefficients[i], shift);
}
