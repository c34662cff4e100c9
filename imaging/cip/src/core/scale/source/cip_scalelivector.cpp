/*
 * Runs the 8-bit linear blends eight outputs at a time in 32-bit lanes, with 24-bit fractions as
 * weights. cip_scale_li_groups must come first for the kernels that work along a line: it fills
 * the base and mask tables they load their neighbours by. The entry points test for AVX2 and the
 * shared switch at each call, then hand over to the matching static kernel. Their answer is the
 * number of leading outputs done, so the scalar loop resumes at that index, and 0 leaves it the
 * whole line.
 */
#include "core/scale/source/cip_scalelivector.h"

#include <atomic>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define CIP_SCALE_LI_X86 1
#endif

namespace cip {

namespace {

// One switch for the whole process. Relaxed order is enough, as the flag publishes no other data.
std::atomic<bool> vector_allowed{true};

#if CIP_SCALE_LI_X86

bool has_avx2() {
  // The processor is asked once; later calls read the stored answer.
  static const bool yes = __builtin_cpu_supports("avx2");
  return yes;
}

// Half of the 2^24 unit, added before a shift by 24 so that halves round up.
constexpr int kHalf = 1 << 23;

// The low byte of each of eight 32-bit lanes, in order, to out[0..7].
__attribute__((target("avx2"))) inline void store8(uint8_t* out, __m256i v) {
  // The lanes must hold 0 to 255, because the packs saturate instead of cutting off high bits.
  // They also work within each 128-bit half, which leaves results 0 to 3 in the low half and 4 to
  // 7 in the high one; the unpack joins the two.
  __m256i p = _mm256_packus_epi32(v, v);
  p = _mm256_packus_epi16(p, p);
  __m128i lo = _mm256_castsi256_si128(p), hi = _mm256_extracti128_si256(p, 1);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi32(lo, hi));
}

// The left and right neighbours of eight outputs as 32-bit lanes.
__attribute__((target("avx2"))) inline void pair8(const uint8_t* line, uint32_t base, const uint8_t* mask,
                                                  __m256i& left, __m256i& right) {
  // Reads 16 bytes however few are used, so base + 16 must not pass the end of the line;
  // cip_scale_li_groups admits no group that breaks this.
  __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + base));
  __m128i picked = _mm_shuffle_epi8(bytes, _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask)));
  // The widening reads just the low eight bytes, so the right neighbours are shifted down for
  // theirs.
  left = _mm256_cvtepu8_epi32(picked);
  right = _mm256_cvtepu8_epi32(_mm_srli_si128(picked, 8));
}

__attribute__((target("avx2"))) uint64_t width_avx2(const uint8_t* line, const uint32_t* base,
                                                    const uint8_t* masks, const uint32_t* weight, uint8_t* out,
                                                    uint64_t groups) {
  const __m256i one = _mm256_set1_epi32(1 << 24), half = _mm256_set1_epi32(kHalf);
  for (uint64_t g = 0; g < groups; ++g) {
    __m256i a, b;
    pair8(line, base[g], masks + 16 * g, a, b);
    __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weight + 8 * g));
    // The weights add up to 2^24, so the sum with the half is at most 255 x 2^24 + 2^23, below
    // 2^32, and the low 32 bits of the products suffice. With a = 10, b = 20 and w = 2^22 (a
    // quarter) the blend is 12.5 and is stored as 13.
    __m256i v = _mm256_add_epi32(_mm256_mullo_epi32(a, _mm256_sub_epi32(one, w)), _mm256_mullo_epi32(b, w));
    // The shift must be the logical one: results from 128 up set the lane's top bit, which an
    // arithmetic shift would take for a sign.
    store8(out + 8 * g, _mm256_srli_epi32(_mm256_add_epi32(v, half), 24));
  }
  return 8 * groups;
}

__attribute__((target("avx2"))) uint64_t height_avx2(const uint8_t* upper, const uint8_t* lower, uint8_t* out,
                                                     uint64_t n, uint32_t f) {
  const __m256i wl = _mm256_set1_epi32(static_cast<int>(f)), wu = _mm256_set1_epi32(static_cast<int>((1u << 24) - f));
  const __m256i half = _mm256_set1_epi32(kHalf);
  uint64_t i = 0;
  // Stops at the last full eight, so no load or store passes n: n = 20 writes 16 outputs.
  for (; i + 8 <= n; i += 8) {
    __m256i a = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(upper + i)));
    __m256i b = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(lower + i)));
    __m256i v = _mm256_add_epi32(_mm256_mullo_epi32(a, wu), _mm256_mullo_epi32(b, wl));
    store8(out + i, _mm256_srli_epi32(_mm256_add_epi32(v, half), 24));
  }
  return i;
}

// The scalar form, v = tl 2^24 + (tr - tl) fx + (bl - tl) fy + floor(fx fy d
// / 2^24) with d the mixed difference, rounded as (v + 2^23) >> 24, equals
// (T (2^24 - fy) + B fy + 2^47) >> 48 with T = tl 2^24 + (tr - tl) fx and B
// the same on the lower line: both are the exact bilinear sum times 2^48,
// rounded half up. T and B lie in 0 .. 255 x 2^24, so wrapping 32-bit
// arithmetic gives them exactly; the vertical blend takes 64-bit products.
// Answers group g's eight results as 32-bit lanes.
__attribute__((target("avx2"))) inline __m256i bilinear8(const uint8_t* top, const uint8_t* bottom, uint32_t base,
                                                         const uint8_t* mask, const uint32_t* fx, __m256i wu,
                                                         __m256i wl, __m256i half) {
  __m256i tl, tr, bl, br;
  pair8(top, base, mask, tl, tr);
  pair8(bottom, base, mask, bl, br);
  __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(fx));
  __m256i t = _mm256_add_epi32(_mm256_slli_epi32(tl, 24), _mm256_mullo_epi32(_mm256_sub_epi32(tr, tl), x));
  __m256i b = _mm256_add_epi32(_mm256_slli_epi32(bl, 24), _mm256_mullo_epi32(_mm256_sub_epi32(br, bl), x));
  // The 32 x 32 to 64-bit multiply reads only the even lanes, so the odd ones are shifted down and
  // blended separately.
  __m256i even = _mm256_add_epi64(_mm256_add_epi64(_mm256_mul_epu32(t, wu), _mm256_mul_epu32(b, wl)), half);
  __m256i odd = _mm256_add_epi64(
      _mm256_add_epi64(_mm256_mul_epu32(_mm256_srli_epi64(t, 32), wu), _mm256_mul_epu32(_mm256_srli_epi64(b, 32), wl)),
      half);
  // Even results into the low halves, odd ones into the high halves (the sums stay below 2^56).
  return _mm256_blend_epi32(_mm256_srli_epi64(even, 48), _mm256_srli_epi64(odd, 16), 0xAA);
}

__attribute__((target("avx2"))) uint64_t bilinear_avx2(const uint8_t* top, const uint8_t* bottom,
                                                       const uint32_t* base, const uint8_t* masks,
                                                       const uint32_t* fx, uint32_t fy, uint8_t* out,
                                                       uint64_t groups) {
  // 64-bit lanes put each weight in the low half, where the widening multiply reads it.
  const __m256i wl = _mm256_set1_epi64x(fy), wu = _mm256_set1_epi64x((1LL << 24) - fy);
  const __m256i half = _mm256_set1_epi64x(1LL << 47);
  uint64_t g = 0;
  for (; g + 2 <= groups; g += 2) {
    __m256i r0 = bilinear8(top, bottom, base[g], masks + 16 * g, fx + 8 * g, wu, wl, half);
    __m256i r1 = bilinear8(top, bottom, base[g + 1], masks + 16 * g + 16, fx + 8 * g + 8, wu, wl, half);
    // Two groups to 16 bytes; the packs work within 128-bit halves.
    __m256i p = _mm256_packus_epi32(r0, r1);
    // After the packs the first and third quarters hold lanes 0 to 3 and 4 to 7 of both groups.
    // The permute brings them together, and the shuffle then swaps the middle two 4-byte pieces so
    // that all of r0 precedes r1.
    p = _mm256_permute4x64_epi64(_mm256_packus_epi16(p, p), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * g), _mm_shuffle_epi32(_mm256_castsi256_si128(p), 0xD8));
  }
  // An odd last group goes through store8, which writes 8 bytes and not 16, so nothing lands
  // beyond the last group.
  if (g < groups) store8(out + 8 * g, bilinear8(top, bottom, base[g], masks + 16 * g, fx + 8 * g, wu, wl, half));
  return 8 * groups;
}

// T[j] = a 2^24 + (b - a) w[j], a and b the neighbours of output j: below 2^32.
__attribute__((target("avx2"))) uint64_t across_avx2(const uint8_t* line, const uint32_t* base,
                                                     const uint8_t* masks, const uint32_t* weight, uint32_t* out,
                                                     uint64_t groups) {
  for (uint64_t g = 0; g < groups; ++g) {
    __m256i a, b;
    pair8(line, base[g], masks + 16 * g, a, b);
    __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weight + 8 * g));
    // The sum stays unrounded, so that the whole bilinear result is rounded once, in the downward
    // pass. A negative b - a wraps and still comes out right: a = 200, b = 100, w = 2^22 gives 175
    // x 2^24.
    __m256i t = _mm256_add_epi32(_mm256_slli_epi32(a, 24), _mm256_mullo_epi32(_mm256_sub_epi32(b, a), w));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 8 * g), t);
  }
  return 8 * groups;
}

// The vertical blend of bilinear8, on sums that the across pass has already stored for both lines.
__attribute__((target("avx2"))) inline __m256i down8(const uint32_t* upper, const uint32_t* lower, __m256i wu,
                                                     __m256i wl, __m256i half) {
  __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(upper));
  __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lower));
  __m256i even = _mm256_add_epi64(_mm256_add_epi64(_mm256_mul_epu32(t, wu), _mm256_mul_epu32(b, wl)), half);
  __m256i odd = _mm256_add_epi64(
      _mm256_add_epi64(_mm256_mul_epu32(_mm256_srli_epi64(t, 32), wu), _mm256_mul_epu32(_mm256_srli_epi64(b, 32), wl)),
      half);
  // The odd sums move by 16 and not 48, which puts their results in the high halves; mask 0xAA
  // takes just those halves and drops the fraction bits left below them.
  return _mm256_blend_epi32(_mm256_srli_epi64(even, 48), _mm256_srli_epi64(odd, 16), 0xAA);
}

__attribute__((target("avx2"))) uint64_t down_avx2(const uint32_t* upper, const uint32_t* lower, uint32_t fy,
                                                   uint8_t* out, uint64_t n) {
  const __m256i wl = _mm256_set1_epi64x(fy), wu = _mm256_set1_epi64x((1LL << 24) - fy);
  const __m256i half = _mm256_set1_epi64x(1LL << 47);
  uint64_t i = 0;
  for (; i + 16 <= n; i += 16) {
    __m256i p = _mm256_packus_epi32(down8(upper + i, lower + i, wu, wl, half),
                                    down8(upper + i + 8, lower + i + 8, wu, wl, half));
    p = _mm256_permute4x64_epi64(_mm256_packus_epi16(p, p), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_shuffle_epi32(_mm256_castsi256_si128(p), 0xD8));
  }
  // Takes one more eight if it fits: n = 30 gives 16, then 8, and the answer 24.
  for (; i + 8 <= n; i += 8) store8(out + i, down8(upper + i, lower + i, wu, wl, half));
  return i;
}

#endif

}  // namespace

bool cip_scale_li_vector() {
#if CIP_SCALE_LI_X86
  return vector_allowed.load(std::memory_order_relaxed) && has_avx2();
#else
  return false;
#endif
}

void cip_scale_li_vector(bool allowed) { vector_allowed.store(allowed, std::memory_order_relaxed); }

uint64_t cip_scale_li_groups(const uint32_t* index, uint64_t n, uint64_t length, uint32_t* base, uint8_t* masks) {
  uint64_t g = 0;
  for (; 8 * g + 8 <= n; ++g) {
    const uint32_t* group = index + 8 * g;
    const uint32_t first = group[0];
    // Added in 64 bits, so a position near 2^32 cannot wrap past the test. Stopping at the first
    // misfit, not skipping it, keeps the accepted groups contiguous from output 0.
    if (uint64_t{first} + 16 > length) break;
    uint8_t* mask = masks + 16 * g;
    bool fits = true;
    // Steps of 2 just fit, with offsets 0, 2 .. 14 and the last right neighbour in byte 15; steps
    // of 3 reach offset 21 and do not.
    for (int k = 0; k < 8; ++k) {
      // Positions only grow, and both neighbours must sit in the 16 bytes.
      if (group[k] < first || group[k] - first > 14) {
        fits = false;
        break;
      }
      mask[k] = static_cast<uint8_t>(group[k] - first);
      mask[8 + k] = static_cast<uint8_t>(group[k] - first + 1);
    }
    if (!fits) break;
    // Set only once all eight fit. A rejected group may leave part of its mask written, but the
    // answer does not count it.
    base[g] = first;
  }
  return g;
}

uint64_t cip_scale_li_width_u8(const uint8_t* line, const uint32_t* base, const uint8_t* masks,
                               const uint32_t* weight, uint8_t* out, uint64_t groups) {
#if CIP_SCALE_LI_X86
  if (cip_scale_li_vector()) return width_avx2(line, base, masks, weight, out, groups);
#endif
  (void)line, (void)base, (void)masks, (void)weight, (void)out, (void)groups;
  return 0;
}

uint64_t cip_scale_li_height_u8(const uint8_t* upper, const uint8_t* lower, uint8_t* out, uint64_t n, uint32_t f) {
#if CIP_SCALE_LI_X86
  if (cip_scale_li_vector()) return height_avx2(upper, lower, out, n, f);
#endif
  (void)upper, (void)lower, (void)out, (void)n, (void)f;
  return 0;
}

uint64_t cip_scale_li_bilinear_u8(const uint8_t* top, const uint8_t* bottom, const uint32_t* base,
                                  const uint8_t* masks, const uint32_t* fx, uint32_t fy, uint8_t* out,
                                  uint64_t groups) {
#if CIP_SCALE_LI_X86
  if (cip_scale_li_vector()) return bilinear_avx2(top, bottom, base, masks, fx, fy, out, groups);
#endif
  (void)top, (void)bottom, (void)base, (void)masks, (void)fx, (void)fy, (void)out, (void)groups;
  return 0;
}

uint64_t cip_scale_li_across_u8(const uint8_t* line, const uint32_t* base, const uint8_t* masks,
                                const uint32_t* weight, uint32_t* out, uint64_t groups) {
#if CIP_SCALE_LI_X86
  if (cip_scale_li_vector()) return across_avx2(line, base, masks, weight, out, groups);
#endif
  (void)line, (void)base, (void)masks, (void)weight, (void)out, (void)groups;
  return 0;
}

// Unlike the grouped kernels this one takes n in outputs, since the sums already lie in output
// order and need no neighbour tables.
uint64_t cip_scale_li_down_u8(const uint32_t* upper, const uint32_t* lower, uint32_t fy, uint8_t* out, uint64_t n) {
#if CIP_SCALE_LI_X86
  if (cip_scale_li_vector()) return down_avx2(upper, lower, fy, out, n);
#endif
  (void)upper, (void)lower, (void)fy, (void)out, (void)n;
  return 0;
}

}  // namespace cip
