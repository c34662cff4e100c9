#include "core/lzw/cip_horizontalsum8.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define CIP_SUM8_X86 1
#endif

namespace cip {

namespace {

#if CIP_SUM8_X86
bool has_ssse3() {
  static const bool yes = __builtin_cpu_supports("ssse3");
  return yes;
}

// Sixteen bytes at a time: the running sums of each channel within the
// register (shifts by 1, 2, 4 and 8 pixels), plus the last pixel before them.
// Each block keeps whole pixels (15 bytes for three samples; the sixteenth,
// stored too, is made again by the next block). Returns the bytes done.
template <int S>
__attribute__((target("ssse3"))) uint64_t sum_blocks(const uint8_t* in, uint8_t* out, uint64_t bytes) {
  constexpr int kBlock = 16 - 16 % S;
  if (bytes < uint64_t{kBlock} + 16) return 0;
  alignas(16) uint8_t pick[16];
  for (int k = 0; k < 16; ++k) pick[k] = static_cast<uint8_t>(kBlock - S + k % S);
  const __m128i last = _mm_load_si128(reinterpret_cast<const __m128i*>(pick));
  __m128i carry = _mm_setzero_si128();
  uint64_t i = 0;
  for (; i + kBlock + 16 <= bytes; i += kBlock) {
    const __m128i cur = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    __m128i v = _mm_add_epi8(cur, _mm_slli_si128(cur, S));
    v = _mm_add_epi8(v, _mm_slli_si128(v, 2 * S));
    if constexpr (4 * S < 16) v = _mm_add_epi8(v, _mm_slli_si128(v, 4 * S));
    if constexpr (8 * S < 16) v = _mm_add_epi8(v, _mm_slli_si128(v, 8 * S));
    v = _mm_add_epi8(v, carry);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), v);
    carry = _mm_shuffle_epi8(v, last);
  }
  return i;
}
#endif

template <unsigned S>
void sum_channels(const uint8_t* in, uint8_t* out, uint64_t bytes) {
  uint64_t i = 0;
#if CIP_SUM8_X86
  if (has_ssse3()) i = sum_blocks<static_cast<int>(S)>(in, out, bytes);
#endif
  uint8_t acc[S];
  if (i == 0) {
    for (unsigned c = 0; c < S; ++c) acc[c] = out[c] = in[c];
    i = S;
  } else {
    for (unsigned c = 0; c < S; ++c) acc[c] = out[i - S + c];
  }
  for (; i + S <= bytes; i += S)
    for (unsigned c = 0; c < S; ++c) out[i + c] = acc[c] = static_cast<uint8_t>(acc[c] + in[i + c]);
  for (unsigned c = 0; i < bytes; ++i, ++c) out[i] = static_cast<uint8_t>(acc[c] + in[i]);
}

}  // namespace

void cip_horizontal_sum8(const uint8_t* in, uint8_t* out, uint64_t bytes, uint64_t samples) {
  if (samples == 0 || samples >= bytes) {
    for (uint64_t i = 0; i < bytes; ++i) out[i] = in[i];
    return;
  }
  switch (samples) {
    case 1:
      return sum_channels<1>(in, out, bytes);
    case 2:
      return sum_channels<2>(in, out, bytes);
    case 3:
      return sum_channels<3>(in, out, bytes);
    case 4:
      return sum_channels<4>(in, out, bytes);
    default:
      break;
  }
  for (uint64_t i = 0; i < samples; ++i) out[i] = in[i];
  for (uint64_t i = samples; i < bytes; ++i) out[i] = static_cast<uint8_t>(out[i - samples] + in[i]);
}

}  // namespace cip
