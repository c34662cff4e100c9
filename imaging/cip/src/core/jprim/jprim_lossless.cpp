// Rows 26-29: lossless prediction of one row, differences and reconstruction.
// All arithmetic is modulo 2^16; tiers 1-3 hand the first row and predictor 1
// to the fast kernels, which give the same results as the generic loops.
#include "core/jprim/jprim_tiers.h"

#include <emmintrin.h>
#include <pmmintrin.h>

namespace {

// 2^(P-Pt-1) with the exponent taken modulo 32 and the value cut to 16 bits,
// so that a point transform of P or more still gives a defined start.
inline uint16_t start_value(int32_t precision, int32_t point_transform) {
  // Precision 8 without a transform gives 2^7 = 128. Precision 8 with transform 8 gives exponent
  // -1, taken as 31, and 2^31 cut to 16 bits is 0.
  const uint32_t exponent = static_cast<uint32_t>(precision - point_transform - 1) & 31;
  return static_cast<uint16_t>(uint32_t{1} << exponent);
}

// Going through the unsigned types makes the wrap explicit: 40000 becomes -25536, the same 16-bit
// pattern.
inline int16_t w16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v))); }

// ra is the left neighbour, rb the one above and rc the one above left. The sums are formed in 32
// bits and wrap later in w16. With ra 10, rb 7 and rc 4, predictors 4 to 7 give 13, 11, 10 and 8.
// The default case is predictor 7, since check_row refuses values outside 1 to 7.
inline int32_t predict(int32_t predictor, int16_t ra, int16_t rb, int16_t rc) {
  switch (predictor) {
    case 1: return ra;
    case 2: return rb;
    case 3: return rc;
    case 4: return ra + rb - rc;
    case 5: return ra + ((rb - rc) >> 1);
    case 6: return rb + ((ra - rc) >> 1);
    default: return (ra + rb) >> 1;
  }
}

// The point transform has no upper limit here because start_value reduces the exponent itself. A
// count of at least 1 is required since the row functions write element 0 without a test.
jprim_status check_first(const void* a, const void* b, int32_t count, int32_t precision, int32_t point_transform) {
  if (!a || !b) return -8;
  if (count < 1) return -6;
  if (precision < 2 || precision > 16 || point_transform < 0) return -5;
  return 0;
}

jprim_status check_row(const void* a, const void* b, const void* c, int32_t count, int32_t predictor) {
  if (!a || !b || !c) return -8;
  if (count < 1) return -6;
  if (predictor < 1 || predictor > 7) return -5;
  return 0;
}

// The first sample has no left neighbour, so it is predicted from the one above whatever the
// predictor. From the second on, the row above is read at i and i - 1.
void diff_row_generic(const int16_t* s, const int16_t* above, int16_t* d, int32_t count, int32_t predictor) {
  d[0] = w16(s[0] - above[0]);
  for (int32_t i = 1; i < count; ++i) d[i] = w16(s[i] - predict(predictor, s[i - 1], above[i], above[i - 1]));
}

// Inverse of diff_row_generic. It must run from left to right, because the prediction for r[i]
// uses r[i - 1] as already rebuilt.
void reconstruct_row_generic(const int16_t* d, const int16_t* above, int16_t* r, int32_t count, int32_t predictor) {
  r[0] = w16(above[0] + d[0]);
  for (int32_t i = 1; i < count; ++i) r[i] = w16(predict(predictor, r[i - 1], above[i], above[i - 1]) + d[i]);
}

// d[i] = s[i] - s[i-1] from i = first on: single steps until the output is
// aligned, then sixteen a step, then the rest. Tiers 1-3 have SSE3.
__attribute__((target("sse3"))) void diff_run_fast(const int16_t* s, int16_t* d, int32_t i, int32_t count) {
  // The aligned stores below need d + i on a 16-byte boundary. If d has an odd address that
  // boundary is not reached, and this loop does the whole row.
  for (; i < count && (reinterpret_cast<uintptr_t>(d + i) & 15); ++i) d[i] = w16(s[i] - s[i - 1]);
  for (; count - i >= 16; i += 16) {
    const __m128i a0 = _mm_lddqu_si128(reinterpret_cast<const __m128i*>(s + i));
    // The same samples shifted by one, so each lane holds the left neighbour of its partner. The
    // neighbours come from the input, which is why d must not overlap s.
    const __m128i b0 = _mm_lddqu_si128(reinterpret_cast<const __m128i*>(s + i - 1));
    const __m128i a1 = _mm_lddqu_si128(reinterpret_cast<const __m128i*>(s + i + 8));
    const __m128i b1 = _mm_lddqu_si128(reinterpret_cast<const __m128i*>(s + i + 7));
    // The 16-bit subtraction wraps, which gives the same result as w16 in the single steps.
    _mm_store_si128(reinterpret_cast<__m128i*>(d + i), _mm_sub_epi16(a0, b0));
    _mm_store_si128(reinterpret_cast<__m128i*>(d + i + 8), _mm_sub_epi16(a1, b1));
  }
  for (; i < count; ++i) d[i] = w16(s[i] - s[i - 1]);
}

// The running sum from r[0]: nine outputs a step, then four, then single ones.
void running_sum(const int16_t* d, int16_t* r, int32_t count) {
  uint16_t acc = static_cast<uint16_t>(r[0]);
  int32_t i = 1;
  for (; count - i > 9; i += 9)
    for (int k = 0; k < 9; ++k) r[i + k] = static_cast<int16_t>(acc = static_cast<uint16_t>(acc + d[i + k]));
  for (; count - i >= 4; i += 4)
    for (int k = 0; k < 4; ++k) r[i + k] = static_cast<int16_t>(acc = static_cast<uint16_t>(acc + d[i + k]));
  for (; i < count; ++i) r[i] = static_cast<int16_t>(acc = static_cast<uint16_t>(acc + d[i]));
}

}  // namespace

// Makes no checks of its own: pointers, count and precision must have passed check_first.
void jprim_lossless_diff_first_row_fast(const int16_t* s, int16_t* d, int32_t count, int32_t precision,
                                        int32_t point_transform) {
  d[0] = w16(s[0] - start_value(precision, point_transform));
  diff_run_fast(s, d, 1, count);
}

// Predictor 1 uses the row above just for the first sample, so only above[0] is read.
void jprim_lossless_diff_row_pred1_fast(const int16_t* s, const int16_t* above, int16_t* d, int32_t count) {
  d[0] = w16(s[0] - above[0]);
  diff_run_fast(s, d, 1, count);
}

// Undoes jprim_lossless_diff_first_row_fast when precision and point transform are the same as for
// the differences.
void jprim_lossless_reconstruct_first_row_fast(const int16_t* d, int16_t* r, int32_t count, int32_t precision,
                                               int32_t point_transform) {
  r[0] = w16(start_value(precision, point_transform) + d[0]);
  running_sum(d, r, count);
}

// Differs from the first-row form only in its base, which is above[0] instead of the start value.
void jprim_lossless_reconstruct_row_pred1_fast(const int16_t* d, const int16_t* above, int16_t* r, int32_t count) {
  r[0] = w16(above[0] + d[0]);
  running_sum(d, r, count);
}

// --- tier bodies ------------------------------------------------------------------

jprim_status jprim_lossless_diff_first_row_t0(const int16_t* s, int16_t* d, int32_t count, int32_t p, int32_t pt) {
  if (const jprim_status st = check_first(s, d, count, p, pt)) return st;
  d[0] = w16(s[0] - start_value(p, pt));
  for (int32_t i = 1; i < count; ++i) d[i] = w16(s[i] - s[i - 1]);
  return 0;
}

jprim_status jprim_lossless_diff_first_row_fast_entry(const int16_t* s, int16_t* d, int32_t count, int32_t p,
                                                      int32_t pt) {
  if (const jprim_status st = check_first(s, d, count, p, pt)) return st;
  jprim_lossless_diff_first_row_fast(s, d, count, p, pt);
  return 0;
}

jprim_status jprim_lossless_diff_row_t0(const int16_t* s, const int16_t* above, int16_t* d, int32_t count,
                                        int32_t predictor) {
  if (const jprim_status st = check_row(s, above, d, count, predictor)) return st;
  diff_row_generic(s, above, d, count, predictor);
  return 0;
}

jprim_status jprim_lossless_diff_row_fast_entry(const int16_t* s, const int16_t* above, int16_t* d, int32_t count,
                                                int32_t predictor) {
  if (const jprim_status st = check_row(s, above, d, count, predictor)) return st;
  // After the first column, predictor 1 needs just the left neighbour, which is what diff_run_fast
  // computes. The other predictors read the row above for each sample and take the generic loop.
  if (predictor == 1)
    jprim_lossless_diff_row_pred1_fast(s, above, d, count);
  else
    diff_row_generic(s, above, d, count, predictor);
  return 0;
}

jprim_status jprim_lossless_reconstruct_first_row_t0(const int16_t* d, int16_t* r, int32_t count, int32_t p,
                                                     int32_t pt) {
  if (const jprim_status st = check_first(d, r, count, p, pt)) return st;
  r[0] = w16(start_value(p, pt) + d[0]);
  // Reads back r[i - 1] as int16_t. Its sign does not matter to the result, since w16 keeps the
  // sum modulo 2^16.
  for (int32_t i = 1; i < count; ++i) r[i] = w16(r[i - 1] + d[i]);
  return 0;
}

jprim_status jprim_lossless_reconstruct_first_row_fast_entry(const int16_t* d, int16_t* r, int32_t count, int32_t p,
                                                             int32_t pt) {
  if (const jprim_status st = check_first(d, r, count, p, pt)) return st;
  jprim_lossless_reconstruct_first_row_fast(d, r, count, p, pt);
  return 0;
}

jprim_status jprim_lossless_reconstruct_row_t0(const int16_t* d, const int16_t* above, int16_t* r, int32_t count,
                                               int32_t predictor) {
  if (const jprim_status st = check_row(d, above, r, count, predictor)) return st;
  reconstruct_row_generic(d, above, r, count, predictor);
  return 0;
}

jprim_status jprim_lossless_reconstruct_row_fast_entry(const int16_t* d, const int16_t* above, int16_t* r,
                                                       int32_t count, int32_t predictor) {
  if (const jprim_status st = check_row(d, above, r, count, predictor)) return st;
  // With predictor 1 the row is a running sum from above[0] + d[0]. Other predictors mix in the
  // row above at each step.
  if (predictor == 1)
    jprim_lossless_reconstruct_row_pred1_fast(d, above, r, count);
  else
    reconstruct_row_generic(d, above, r, count, predictor);
  return 0;
}
