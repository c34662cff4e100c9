// Rows 18-23: one MCU of interleaved 8-bit pixels into level-shifted 16-bit
// blocks, with RGB to YCbCr conversion (18-20) or as plain channels (21-23),
// at 4:4:4, 4:2:2 and 4:2:0. Tier 0 is scalar and converts colour in the
// truncating form; tiers 1-3 share SSE2 bodies that round. Every body reads
// exactly the MCU's bytes and writes exactly its blocks.
#include <emmintrin.h>

#include <cstddef>
#include <cstring>

#include "core/jprim/jprim_tiers.h"

namespace {

// Runs before any pixel is touched, so a failed call leaves the blocks unwritten. The stride must
// be positive, which rules out bottom-up images. The MCU width is not known here, so it is up to
// the caller to pass a stride that covers a row of 3 * W bytes.
jprim_status check(const uint8_t* source, int32_t stride, const jprim_mcu_planes* planes) {
  if (!source || !planes) return -8;
  if (stride < 1) return -14;
  for (int c = 0; c < 3; ++c)
    if (!planes->plane[c]) return -8;
  return 0;
}

inline const uint8_t* row_at(const uint8_t* source, int32_t stride, int r) {
  // Widened before the multiplication, because a large stride times a row number up to 15 can
  // exceed 32 bits.
  return source + static_cast<ptrdiff_t>(stride) * r;
}

// Channel-0 block index and offset of pixel (x, r) of a W-wide MCU.
template <int W>
inline int luma_index(int x, int r) {
  // Blocks are stored one after another, 64 values each, left to right and then down. For W = 16,
  // pixel (10, 9) is in block 1 + 2 * 1 = 3, at row 1 and column 2, so its index is 3 * 64 + 8 + 2
  // = 202.
  return ((x >> 3) + (W / 8) * (r >> 3)) * 64 + (r & 7) * 8 + (x & 7);
}

// --- tier 0 -------------------------------------------------------------------

template <int W, int H, bool Colour>
jprim_status mcu_scalar(const uint8_t* source, int32_t stride, const jprim_mcu_planes* planes) {
  if (const jprim_status s = check(source, stride, planes)) return s;
  int16_t* y = planes->plane[0];
  int16_t* cb = planes->plane[1];
  int16_t* cr = planes->plane[2];
  for (int r = 0; r < H; ++r) {
    const uint8_t* p = row_at(source, stride, r);
    for (int x = 0; x < W; ++x) {
      const int32_t R = p[3 * x], G = p[3 * x + 1], B = p[3 * x + 2];
      // The three weights add up to 65536, so white gives 255 - 128 = 127 and black gives -128.
      // The shift drops the fraction: R = 2 alone gives 39190 >> 16 = 0.
      y[luma_index<W>(x, r)] =
          static_cast<int16_t>(Colour ? ((19595 * R + 38470 * G + 7471 * B) >> 16) - 128 : R - 128);
    }
  }
  constexpr int sx = W / 8, sy = H / 8;
  // Base-2 logarithm of the number of pixels averaged into one chroma value: 0 for 4:4:4, 1 for
  // 4:2:2 and 2 for 4:2:0.
  constexpr int shift = (sx == 2 ? 1 : 0) + (sy == 2 ? 1 : 0);
  for (int r = 0; r < 8; ++r) {
    for (int x = 0; x < 8; ++x) {
      // Channels are summed over the sx by sy pixel group first, so colour conversion and
      // averaging share a single shift and lose precision only once.
      int32_t SR = 0, SG = 0, SB = 0;
      for (int dy = 0; dy < sy; ++dy) {
        const uint8_t* p = row_at(source, stride, sy * r + dy) + 3 * sx * x;
        for (int dx = 0; dx < sx; ++dx) {
          SR += p[3 * dx];
          SG += p[3 * dx + 1];
          SB += p[3 * dx + 2];
        }
      }
      if constexpr (Colour) {
        // Each set of weights adds up to zero, so grey gives 0 and no level shift is needed. The
        // shift rounds down: pure blue gives 127.5, stored as 127, and pure yellow gives -127.5,
        // stored as -128.
        cb[r * 8 + x] = static_cast<int16_t>((32768 * SB - 11059 * SR - 21709 * SG) >> (16 + shift));
        cr[r * 8 + x] = static_cast<int16_t>((32768 * SR - 27439 * SG - 5329 * SB) >> (16 + shift));
      } else {
        // The level is scaled to the size of the sum before the shift. Four pixels of 130 give
        // (520 - 512) >> 2 = 2.
        cb[r * 8 + x] = static_cast<int16_t>((SG - (128 << shift)) >> shift);
        cr[r * 8 + x] = static_cast<int16_t>((SB - (128 << shift)) >> shift);
      }
    }
  }
  return 0;
}

// --- tiers 1-3 ----------------------------------------------------------------

// One MCU row, copied with an exact-size read, as 16-bit lanes per channel.
template <int W>
struct Row {
  // Indexed by channel, then by group of eight pixels, so W = 8 has one vector per channel and W =
  // 16 has two.
  __m128i ch[3][W / 8];
  explicit Row(const uint8_t* p) {
    alignas(16) uint8_t bytes[48];
    std::memcpy(bytes, p, 3 * W);
    alignas(16) int16_t lanes[3][W];
    for (int x = 0; x < W; ++x)
      for (int c = 0; c < 3; ++c) lanes[c][x] = bytes[3 * x + c];
    // Each lanes[c] starts a multiple of 16 bytes into an aligned array, which the aligned load
    // requires.
    for (int c = 0; c < 3; ++c)
      for (int h = 0; h < W / 8; ++h) ch[c][h] = _mm_load_si128(reinterpret_cast<const __m128i*>(&lanes[c][8 * h]));
  }
};

inline void store(int16_t* p, __m128i v, bool aligned) {
  if (aligned)
    _mm_store_si128(reinterpret_cast<__m128i*>(p), v);
  else
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

inline bool aligned16(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 15) == 0; }

// floor((a*x + b*y + c*z + bias) >> shift) on eight 16-bit lanes.
inline __m128i weigh(__m128i x, __m128i y, __m128i z, int16_t a, int16_t b, int16_t c, int32_t bias, int shift) {
  // madd multiplies signed 16-bit lanes and adds neighbouring products in 32 bits. Interleaving x
  // with y, and z with zero, therefore gives a*x + b*y and c*z for each pixel. Weights must fit in
  // int16_t, which is why the callers use 14-bit weights where the scalar form uses 16-bit ones.
  const __m128i xy_w = _mm_setr_epi16(a, b, a, b, a, b, a, b);
  const __m128i z_w = _mm_setr_epi16(c, 0, c, 0, c, 0, c, 0);
  const __m128i zero = _mm_setzero_si128();
  const __m128i k = _mm_set1_epi32(bias);
  const __m128i s = _mm_cvtsi32_si128(shift);
  __m128i lo = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(x, y), xy_w),
                             _mm_madd_epi16(_mm_unpacklo_epi16(z, zero), z_w));
  __m128i hi = _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(x, y), xy_w),
                             _mm_madd_epi16(_mm_unpackhi_epi16(z, zero), z_w));
  lo = _mm_sra_epi32(_mm_add_epi32(lo, k), s);
  hi = _mm_sra_epi32(_mm_add_epi32(hi, k), s);
  // The low and high halves go back in their original order, so lane n of the result belongs to
  // lane n of the inputs.
  return _mm_packs_epi32(lo, hi);
}

// Sums of horizontal pixel pairs: 16 lanes in two vectors become 8 lanes.
inline __m128i pair_sums(__m128i a, __m128i b) {
  // Multiplying by one leaves only madd's addition of neighbours. Lanes 10, 12 become 22; a fills
  // the lower four results and b the upper four.
  const __m128i ones = _mm_set1_epi16(1);
  return _mm_packs_epi32(_mm_madd_epi16(a, ones), _mm_madd_epi16(b, ones));
}

template <int W, int H, bool Colour>
jprim_status mcu_vector(const uint8_t* source, int32_t stride, const jprim_mcu_planes* planes) {
  if (const jprim_status s = check(source, stride, planes)) return s;
  int16_t* y = planes->plane[0];
  int16_t* cb = planes->plane[1];
  int16_t* cr = planes->plane[2];
  // Every store starts a multiple of 8 values, or 16 bytes, into its plane, so testing the base
  // address once settles alignment for the whole block.
  const bool ya = aligned16(y), ca = aligned16(cb), ra = aligned16(cr);
  const __m128i level = _mm_set1_epi16(128);
  constexpr int sy = H / 8;
  constexpr int shift = (W == 16 ? 1 : 0) + (H == 16 ? 1 : 0);
  for (int r = 0; r < 8; ++r) {
    // The sy MCU rows that make block row r of the chroma blocks.
    __m128i S[3] = {_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128()};
    for (int dy = 0; dy < sy; ++dy) {
      const int mr = sy * r + dy;
      const Row<W> row(row_at(source, stride, mr));
      for (int h = 0; h < W / 8; ++h) {
        // The weights add up to 16384 and 8192 is half of that, so luma rounds to nearest. R = 2
        // alone gives (9798 + 8192) >> 14 = 1, where the scalar form gives 0.
        __m128i v = Colour ? weigh(row.ch[0][h], row.ch[1][h], row.ch[2][h], 4899, 9617, 1868, 8192, 14)
                           : row.ch[0][h];
        store(y + luma_index<W>(8 * h, mr), _mm_sub_epi16(v, level), ya);
      }
      // The last index is written W / 8 - 1 because both arms are compiled: for W = 8 it stays at
      // 0, inside the array. Sums reach at most 4 * 255 = 1020, well within a lane.
      for (int c = 0; c < 3; ++c)
        S[c] = _mm_add_epi16(S[c], W == 16 ? pair_sums(row.ch[c][0], row.ch[c][W / 8 - 1]) : row.ch[c][0]);
    }
    __m128i vb, vr;
    if constexpr (Colour) {
      // Half of the final divisor, so one shift averages the pixels and rounds to nearest. Pure
      // blue gives exactly 128 and pure yellow -127, one above the scalar results.
      const int32_t bias = 8192 << shift;
      vb = weigh(S[2], S[0], S[1], 8192, -2764, -5428, bias, 14 + shift);
      vr = weigh(S[0], S[1], S[2], 8192, -6860, -1332, bias, 14 + shift);
    } else {
      const __m128i off = _mm_set1_epi16(static_cast<int16_t>(128 << shift));
      // No rounding bias is added, so the plain channels match the scalar form exactly.
      vb = _mm_srai_epi16(_mm_sub_epi16(S[1], off), shift);
      vr = _mm_srai_epi16(_mm_sub_epi16(S[2], off), shift);
    }
    store(cb + 8 * r, vb, ca);
    store(cr + 8 * r, vr, ra);
  }
  return 0;
}

}  // namespace

jprim_status jprim_rgb_to_ycbcr_mcu_444_t0(const uint8_t* s, int32_t st, const jprim_mcu_planes* p) {
  return mcu_scalar<8, 8, true>(s, st, p);
}
jprim_status jprim_rgb_to_ycbcr_mcu_422_t0(const uint8_t* s, int32_t st, const jprim_mcu_planes* p) {
  return mcu_scalar<16, 8, true>(s, st, p);
}
// Reads 16 rows of 48 bytes and writes four luma blocks and one block for each chroma plane.
jprim_status jprim_rgb_to_ycbcr_mcu_420_t0(const uint8_t* s, int32_t st, const jprim_mcu_planes* p) {
  return mcu_scalar<16, 16, true>(s, st, p);
}
jprim_status jprim_rgb_to_ycbcr_mcu_444_vec(const uint8_t* s, int32_t st, const jprim_mcu_planes* p) {
  return mcu_vector<8, 8, true>(s, st, p);
}
jprim_status jprim_rgb_to_ycbcr_mcu_422_vec(const uint8_t* s, int32_t st, const jprim_mcu_planes* p) {
  return mcu_vector<16, 8, true>(s, st, p);
}
jprim_status jprim_rgb_to_ycbcr_mcu_420_vec(const uint8_t* s, int32_t st, const jprim_mcu_planes* p) {
  // The vector form stores Y rows aligned; unaligned Y storage takes the
  // truncating scalar form instead.
  if (p && p->plane[0] && !aligned16(p->plane[0])) return mcu_scalar<16, 16, true>(s, st, p);
  // A null p or null Y plane also arrives here and gets its -8 from check. Misaligned Cb or Cr
  // planes are accepted, since store picks the unaligned form for them.
  return mcu_vector<16, 16, true>(s, st, p);
}
jprim_status jprim_split_mcu_444_t0(const uint8_t* s, int32_t st, const jprim_mcu_planes* p) {
  return mcu_scalar<8, 8, false>(s, st, p);
}
jprim_status jprim_split_mcu_422_t0(const uint8_t* s, int32_t st, const jprim_mcu_planes* p) {
  return mcu_scalar<16, 8, false>(s, st, p);
}
jprim_status jprim_split_mcu_420_t0(const uint8_t* s, int32_t st, const jprim_mcu_planes* p) {
  return mcu_scalar<16, 16, false>(s, st, p);
}
jprim_status jprim_split_mcu_444_vec(const uint8_t* s, int32_t st, const jprim_mcu_planes* p) {
  return mcu_vector<8, 8, false>(s, st, p);
}
jprim_status jprim_split_mcu_422_vec(const uint8_t* s, int32_t st, const jprim_mcu_planes* p) {
  return mcu_vector<16, 8, false>(s, st, p);
}
// Needs no alignment switch like the colour version: store copes with any plane, and without
// colour conversion both forms give the same values.
jprim_status jprim_split_mcu_420_vec(const uint8_t* s, int32_t st, const jprim_mcu_planes* p) {
  return mcu_vector<16, 16, false>(s, st, p);
}
