#include "core/scale/source/cip_scalelivector.h"

#include <atomic>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define CIP_SCALE_LI_X86 1
#endif

namespace cip {

namespace {

std::atomic<bool> vector_allowed{true};

#if CIP_SCALE_LI_X86

bool has_avx2() {
  static const bool yes = __builtin_cpu_supports("avx2");
  return yes;
}

constexpr int kHalf = 1 << 23;

// The low byte of each of eight 32-bit lanes, in order, to out[0..7].
__attribute__((target("avx2"))) inline void store8(uint8_t* out, __m256i v) {
  __m256i p = _mm256_packus_epi32(v, v);
  p = _mm256_packus_epi16(p, p);
  __m128i lo = _mm256_castsi256_si128(p), hi = _mm256_extracti128_si256(p, 1);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi32(lo, hi));
}

// The left and right neighbours of eight outputs as 32-bit lanes.
__attribute__((target("avx2"))) inline void pair8(const uint8_t* line, uint32_t base, const uint8_t* mask,
                                                  __m256i& left, __m256i& right) {
  __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + base));
  __m128i picked = _mm_shuffle_epi8(bytes, _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask)));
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
    __m256i v = _mm256_add_epi32(_mm256_mullo_epi32(a, _mm256_sub_epi32(one, w)), _mm256_mullo_epi32(b, w));
    store8(out + 8 * g, _mm256_srli_epi32(_mm256_add_epi32(v, half), 24));
  }
  return 8 * groups;
}

__attribute__((target("avx2"))) uint64_t height_avx2(const uint8_t* upper, const uint8_t* lower, uint8_t* out,
                                                     uint64_t n, uint32_t f) {
  const __m256i wl = _mm256_set1_epi32(static_cast<int>(f)), wu = _mm256_set1_epi32(static_cast<int>((1u << 24) - f));
  const __m256i half = _mm256_set1_epi32(kHalf);
  uint64_t i = 0;
  for (; i + 8 <= n; i += 8) {
    __m256i a = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(upper + i)));
    __m256i b = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(lower + i)));
    __m256i v = _mm256_add_epi32(_mm256_mullo_epi32(a, wu), _mm256_mullo_epi32(b, wl));
    store8(out + i, _mm256_srli_epi32(_mm256_add_epi32(v, half), 24));
  }
  return i;
}

// v = tl 2^24 + (tr - tl) fx + (bl - tl) fy + floor(fx fy d / 2^24), d the
// mixed difference; the last term from the 48-bit product fx fy split into
// parts whose products with d fit 32 bits. The true sum plus 2^23 lies in
// 0 .. 2^32, so wrapping 32-bit arithmetic gives it exactly.
__attribute__((target("avx2"))) uint64_t bilinear_avx2(const uint8_t* top, const uint8_t* bottom,
                                                       const uint32_t* base, const uint8_t* masks,
                                                       const uint32_t* fx, uint32_t fy, uint8_t* out,
                                                       uint64_t groups) {
  const __m256i vfy = _mm256_set1_epi32(static_cast<int>(fy)), half = _mm256_set1_epi32(kHalf);
  const __m256i low24 = _mm256_set1_epi32(0xFFFFFF), low12 = _mm256_set1_epi32(0xFFF);
  for (uint64_t g = 0; g < groups; ++g) {
    const uint64_t j = 8 * g;
    __m256i tl, tr, bl, br;
    pair8(top, base[g], masks + 16 * g, tl, tr);
    pair8(bottom, base[g], masks + 16 * g, bl, br);
    __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(fx + j));
    // fx fy per lane as 64 bits: even lanes, then odd lanes.
    __m256i even = _mm256_mul_epu32(x, vfy);
    __m256i odd = _mm256_mul_epu32(_mm256_srli_epi64(x, 32), vfy);
    __m256i ph = _mm256_blend_epi32(_mm256_srli_epi64(even, 24), _mm256_slli_epi64(_mm256_srli_epi64(odd, 24), 32),
                                    0xAA);
    __m256i pl = _mm256_and_si256(_mm256_blend_epi32(even, _mm256_slli_epi64(odd, 32), 0xAA), low24);
    __m256i d = _mm256_sub_epi32(_mm256_sub_epi32(br, bl), _mm256_sub_epi32(tr, tl));
    __m256i inner = _mm256_srai_epi32(_mm256_mullo_epi32(_mm256_and_si256(pl, low12), d), 12);
    inner = _mm256_srai_epi32(_mm256_add_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(pl, 12), d), inner), 12);
    __m256i v = _mm256_add_epi32(_mm256_slli_epi32(tl, 24), _mm256_mullo_epi32(_mm256_sub_epi32(tr, tl), x));
    v = _mm256_add_epi32(v, _mm256_mullo_epi32(_mm256_sub_epi32(bl, tl), vfy));
    v = _mm256_add_epi32(v, _mm256_mullo_epi32(ph, d));
    v = _mm256_add_epi32(_mm256_add_epi32(v, inner), half);
    store8(out + j, _mm256_srli_epi32(v, 24));
  }
  return 8 * groups;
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
    if (uint64_t{first} + 16 > length) break;
    uint8_t* mask = masks + 16 * g;
    bool fits = true;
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

}  // namespace cip
