// Row 17: the forward quantiser table (zigzag 8-bit quantisers to natural-order
// reciprocals of 32768), with the widening and division kernels behind it.
#include "core/jprim/jprim_tiers.h"

#include <emmintrin.h>

// Indexed by natural position, giving the zigzag position to read from. Entry 8, the start of the
// second row, is 2, because that coefficient comes third in zigzag order.
const int32_t jprim_natural_from_zigzag[64] = {
    0,  1,  5,  6,  14, 15, 27, 28, 2,  4,  7,  13, 16, 26, 29, 42, 3,  8,  12, 17, 25, 30,
    41, 43, 9,  11, 18, 24, 31, 40, 44, 53, 10, 19, 23, 32, 39, 45, 52, 54, 20, 22, 33, 38,
    46, 51, 55, 60, 21, 34, 37, 47, 50, 56, 59, 61, 35, 36, 48, 49, 57, 58, 62, 63};

// Writes single values until the destination reaches a 16-byte boundary, since both the streaming
// and the plain vector store fault on unaligned addresses. A destination at an odd address never
// reaches one, so the first loop then does all the work.
void jprim_widen_u8_s16_fast(const uint8_t* source, int16_t* destination, int32_t count, int32_t streaming) {
  int32_t i = 0;
  for (; i < count && (reinterpret_cast<uintptr_t>(destination + i) & 15); ++i) destination[i] = source[i];
  const __m128i zero = _mm_setzero_si128();
  for (; count - i >= 32; i += 32) {
    for (int part = 0; part < 4; ++part) {
      // Loads exactly 8 bytes, so the source is never read past count.
      const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + i + 8 * part));
      __m128i* out = reinterpret_cast<__m128i*>(destination + i + 8 * part);
      if (streaming)
        _mm_stream_si128(out, _mm_unpacklo_epi8(bytes, zero));
      else
        _mm_store_si128(out, _mm_unpacklo_epi8(bytes, zero));
    }
  }
  // Streaming stores are weakly ordered; the fence makes them visible before any store that
  // follows.
  if (streaming) _mm_sfence();
  // The destination is still aligned here. With an aligned start and count = 50, the main loop
  // takes 32 values, this step 16 and the last loop 2.
  if (count - i >= 16) {
    for (int part = 0; part < 2; ++part) {
      const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + i + 8 * part));
      _mm_store_si128(reinterpret_cast<__m128i*>(destination + i + 8 * part), _mm_unpacklo_epi8(bytes, zero));
    }
    i += 16;
  }
  for (; i < count; ++i) destination[i] = source[i];
}

namespace {

// The region form of the widening for tiers 1-3; the thresholds at which the
// stores bypass the cache are the tier's.
template <int64_t RunLimit, int64_t AreaLimit>
jprim_status widen_roi_fast(const uint8_t* source, int32_t source_step, int16_t* destination,
                            int32_t destination_step, int32_t width, int32_t height) {
  if (!source || !destination) return -8;
  if (width <= 0 || height < 1) return -6;
  // Both steps are in bytes, although the destination holds 16-bit values.
  if (source_step <= 0 || destination_step <= 0) return -14;
  const int64_t area = int64_t{width} * height;
  // With no gaps between rows the region is one long run, so alignment is worked out once and not
  // per row. The quantiser call passes steps 8 and 16 for width 8 and lands here with 64 values,
  // far below the streaming limits.
  if (source_step == width && destination_step == 2 * source_step) {
    jprim_widen_u8_s16_fast(source, destination, static_cast<int32_t>(area), area > RunLimit);
    return 0;
  }
  // Each row call ends with its own fence when streaming, so narrow rows keep to ordinary stores.
  const int32_t streaming = area > AreaLimit && width > 512;
  for (int32_t y = 0; y < height; ++y)
    jprim_widen_u8_s16_fast(source + int64_t{y} * source_step,
                            reinterpret_cast<int16_t*>(reinterpret_cast<uint8_t*>(destination) +
                                                       int64_t{y} * destination_step),
                            width, streaming);
  return 0;
}

jprim_status recip_checked(const uint16_t* table_in, uint16_t* table, int32_t count, bool fast) {
  if (!table) return -8;
  if (count <= 0) return -6;
  return fast ? jprim_recip_u16_fast(table_in, 32768, table, count) : jprim_recip_u16(table_in, 32768, table, count);
}

template <int Tier>
jprim_status quant_table_init_forward(const uint8_t* quantisers, uint16_t* table) {
  if (!quantisers || !table) return -8;
  // The reordering cannot be done in place, so the widened quantisers wait here while table
  // receives them in natural order.
  int16_t local[64];
  jprim_status status;
  if constexpr (Tier == 0) {
    status = jprim_widen_u8_roi(quantisers, 8, local, 16, 8, 8);
  } else if constexpr (Tier == 1) {
    status = widen_roi_fast<699050, 1398100>(quantisers, 8, local, 16, 8, 8);
  } else {
    status = widen_roi_fast<1398101, 2796202>(quantisers, 8, local, 16, 8, 8);
  }
  if (status != 0) return status;
  status = jprim_zigzag_to_natural(local, table);
  if (status != 0) return status;
  // Divides in place: 32768 / q replaces each q, so 16 becomes 2048 and 1 becomes 32768. A zero
  // quantiser becomes 0xFFFF and the call returns 6, with the rest of the table still filled in.
  return recip_checked(table, table, 64, Tier != 0);
}

}  // namespace

jprim_status jprim_widen_u8_roi(const uint8_t* source, int32_t source_step, int16_t* destination,
                                int32_t destination_step, int32_t width, int32_t height) {
  if (!source || !destination) return -8;
  if (width <= 0 || height <= 0) return -6;
  if (source_step <= 0 || destination_step <= 0) return -14;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* s = source + int64_t{y} * source_step;
    int16_t* d = reinterpret_cast<int16_t*>(reinterpret_cast<uint8_t*>(destination) + int64_t{y} * destination_step);
    for (int32_t x = 0; x < width; ++x) d[x] = s[x];
  }
  return 0;
}

jprim_status jprim_zigzag_to_natural(const int16_t* source, uint16_t* destination) {
  if (!source || !destination) return -8;
  // Source and destination must not overlap, or later reads would pick up entries already
  // replaced.
  for (int i = 0; i < 64; ++i) destination[i] = static_cast<uint16_t>(source[jprim_natural_from_zigzag[i]]);
  return 0;
}

jprim_status jprim_reciprocal_table(uint16_t numerator, uint16_t* table, int32_t count) {
  if (!table) return -8;
  if (count <= 0) return -6;
  // The table is both divisors and destination, which works because each divisor is read before
  // its place is written.
  return jprim_recip_u16(table, numerator, table, count);
}

namespace {

// Every result is 0 when the numerator is 0, yet a zero divisor must still be reported as 6. The
// scan has to come before the clearing, because the divisors and destination may be the same
// array. An error from the clearing takes precedence over the 6.
jprim_status clear_for_zero_constant(const uint16_t* divisors, uint16_t* destination, int32_t count, bool fast) {
  jprim_status status = 0;
  for (int32_t i = 0; i < count; ++i)
    if (divisors[i] == 0) status = 6;
  const jprim_status cleared = fast ? jprim_clear_u16(destination, count) : jprim_clear_u16_t0(destination, count);
  return cleared != 0 ? cleared : status;
}

// C / divisor in single precision, rounded by the current SSE mode.
inline uint16_t float_quotient(float c, uint16_t divisor) {
  // In the default mode, ties go to the even neighbour, so 2.5 becomes 2 and 3.5 becomes 4.
  return static_cast<uint16_t>(_mm_cvtss_si32(_mm_set_ss(c / static_cast<float>(divisor))));
}

}  // namespace

jprim_status jprim_recip_u16(const uint16_t* divisors, int32_t c, uint16_t* destination, int32_t count) {
  if (!divisors || !destination) return -8;
  if (count <= 0) return -6;
  // Only the low 16 bits of c count, so 65536 is treated as 0.
  const uint32_t numerator = static_cast<uint16_t>(c);
  if (numerator == 0) return clear_for_zero_constant(divisors, destination, count, false);
  jprim_status status = 0;
  for (int32_t i = 0; i < count; ++i) {
    const uint16_t b = divisors[i];
    if (b == 0) {
      destination[i] = 0xFFFF;
      status = 6;
      continue;
    }
    // Quotient with 16 fraction bits. The numerator is at most 65535, so the shift fits in 32
    // bits.
    const uint32_t q = (numerator << 16) / b;
    // Rounds ties to even: 0x7FFF alone leaves a half rounding down, and an odd integer part adds
    // 2 to push it up. 5 / 2 is 0x28000 and gives 2; 7 / 2 is 0x38000 and gives 4. The largest
    // case, 65535 / 1, does not overflow.
    destination[i] = static_cast<uint16_t>((q + 2 * ((q >> 16) & 1) + 0x7FFF) >> 16);
  }
  return status;
}

jprim_status jprim_recip_u16_fast(const uint16_t* divisors, int32_t c, uint16_t* destination, int32_t count) {
  if (!divisors || !destination) return -8;
  if (count <= 0) return -6;
  if (static_cast<uint16_t>(c) == 0) return clear_for_zero_constant(divisors, destination, count, true);
  return jprim_recip_u16_float(divisors, c, destination, count) ? 6 : 0;
}

// Returns 1 if a divisor was zero and 0 if not, which is a flag and not a status;
// jprim_recip_u16_fast turns it into 6. Pointers and count are not checked here, so the caller
// must do that first.
int32_t jprim_recip_u16_float(const uint16_t* divisors, int32_t c, uint16_t* destination, int32_t count) {
  const uint16_t numerator = static_cast<uint16_t>(c);
  const float C = numerator;
  int32_t zero = 0;
  int32_t i = 0;
  auto element = [&](int32_t k) {
    if (divisors[k] == 0) {
      destination[k] = 0xFFFF;
      zero = 1;
    } else {
      destination[k] = float_quotient(C, divisors[k]);
    }
  };
  // Single steps up to the 16-byte boundary that the aligned store in the main loop needs.
  for (; i < count && (reinterpret_cast<uintptr_t>(destination + i) & 15); ++i) element(i);
  const __m128 vc = _mm_set1_ps(C), vone = _mm_set1_ps(1.0f);
  const __m128i izero = _mm_setzero_si128(), ione = _mm_set1_epi16(1), cvalue = _mm_set1_epi16(static_cast<int16_t>(numerator));
  const bool big = numerator > 32767;
  for (; count - i >= 8; i += 8) {
    // Copies of the same arithmetic for aligned and unaligned divisors.
    const __m128i d = (reinterpret_cast<uintptr_t>(divisors + i) & 15)
                          ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(divisors + i))
                          : _mm_load_si128(reinterpret_cast<const __m128i*>(divisors + i));
    const __m128i is_zero = _mm_cmpeq_epi16(d, izero);
    if (_mm_movemask_epi8(is_zero)) zero = 1;
    // Zero divisors are replaced by 1 so that the estimate below stays finite; is_zero remembers
    // which lanes they were.
    const __m128i safe = _mm_or_si128(_mm_andnot_si128(is_zero, d), _mm_and_si128(is_zero, ione));
    __m128i halves[2];
    for (int h = 0; h < 2; ++h) {
      const __m128i wide = h == 0 ? _mm_unpacklo_epi16(safe, izero) : _mm_unpackhi_epi16(safe, izero);
      const __m128 x = _mm_cvtepi32_ps(wide);
      // rcp is only good to about 12 bits. With e = 1 - x * r, the true quotient is c * r * (1 + e
      // + e^2 + ...). The next steps compute c * r * (1 + e) * (1 + e^2), which covers the terms
      // up to e^3.
      const __m128 r = _mm_rcp_ps(x);
      const __m128 e = _mm_sub_ps(vone, _mm_mul_ps(x, r));
      const __m128 y0 = _mm_mul_ps(vc, r);
      const __m128 y1 = _mm_add_ps(y0, _mm_mul_ps(y0, e));
      const __m128 y = _mm_add_ps(y1, _mm_mul_ps(_mm_mul_ps(e, e), y1));
      halves[h] = _mm_cvtps_epi32(y);
    }
    __m128i out = _mm_packs_epi32(halves[0], halves[1]);
    // The signed pack clamps at 32767, so 32768 / 1 would come out one too small. Lanes with
    // divisor 1 therefore take the numerator itself.
    if (big) {
      const __m128i is_one = _mm_cmpeq_epi16(d, ione);
      out = _mm_or_si128(_mm_andnot_si128(is_one, out), _mm_and_si128(is_one, cvalue));
    }
    // The mask is all ones in zero-divisor lanes, which turns them into 0xFFFF, the same value
    // that element writes.
    out = _mm_or_si128(out, is_zero);
    _mm_store_si128(reinterpret_cast<__m128i*>(destination + i), out);
  }
  for (; i < count; ++i) element(i);
  return zero;
}

jprim_status jprim_quant_table_init_forward_t0(const uint8_t* q, uint16_t* t) { return quant_table_init_forward<0>(q, t); }
jprim_status jprim_quant_table_init_forward_t1(const uint8_t* q, uint16_t* t) { return quant_table_init_forward<1>(q, t); }
// Tiers 2 and 3 take the same branches. Tier 1 differs from them only in its streaming limits,
// which 64 values never reach, so these three tiers build equal tables.
jprim_status jprim_quant_table_init_forward_t2(const uint8_t* q, uint16_t* t) { return quant_table_init_forward<2>(q, t); }
jprim_status jprim_quant_table_init_forward_t3(const uint8_t* q, uint16_t* t) { return quant_table_init_forward<3>(q, t); }
