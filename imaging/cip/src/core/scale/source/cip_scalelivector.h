// Vector forms of the 8-bit unsigned fixed-point linear-interpolation kernels.
// Each gives exactly the bytes of the scalar loop it stands for; the scalar
// loops stay the reference and serve processors without AVX2.
#pragma once
#include <cstdint>

namespace cip {

// True when the vector kernels may run: the processor has AVX2 and they are
// not switched off (tests switch them off to compare with the scalar loops).
bool cip_scale_li_vector();
void cip_scale_li_vector(bool allowed);

// The kernels take their neighbours in groups of eight outputs: one 16-byte
// load at base[g] and a byte shuffle, masks[16 g ..] (left neighbours, then
// right ones). Fills base and masks for the leading groups of index (the left
// neighbours' positions in a line of length bytes) that fit that form, and
// answers how many groups do.
uint64_t cip_scale_li_groups(const uint32_t* index, uint64_t n, uint64_t length, uint32_t* base, uint8_t* masks);

// out[j] = (a (2^24 - w[j]) + b w[j] + 2^23) >> 24, a and b the left and right
// neighbours in line, for the first 8 x groups outputs; answers how many it wrote.
uint64_t cip_scale_li_width_u8(const uint8_t* line, const uint32_t* base, const uint8_t* masks,
                               const uint32_t* weight, uint8_t* out, uint64_t groups);

// out[i] = (upper[i] (2^24 - f) + lower[i] f + 2^23) >> 24 for f in 0 .. 2^24;
// returns the number of leading outputs written.
uint64_t cip_scale_li_height_u8(const uint8_t* upper, const uint8_t* lower, uint8_t* out, uint64_t n, uint32_t f);

// The one-sample bilinear form of the shrink engine with raw fractions fx[j]
// and fy (0 .. 2^24), neighbours grouped as above in both lines; answers how
// many leading outputs it wrote.
uint64_t cip_scale_li_bilinear_u8(const uint8_t* top, const uint8_t* bottom, const uint32_t* base,
                                  const uint8_t* masks, const uint32_t* fx, uint32_t fy, uint8_t* out,
                                  uint64_t groups);

// The shrink's two passes over whole lines: out[j] = a 2^24 + (b - a) w[j] for
// the first 8 x groups outputs, neighbours grouped as above; then
// out[i] = (upper[i] (2^24 - fy) + lower[i] fy + 2^47) >> 48 for the leading
// outputs of n. Each answers how many outputs it wrote. The second of these
// after the first gives the one-pass form's bytes: both are the bilinear sum
// times 2^48, rounded half up.
uint64_t cip_scale_li_across_u8(const uint8_t* line, const uint32_t* base, const uint8_t* masks,
                                const uint32_t* weight, uint32_t* out, uint64_t groups);
uint64_t cip_scale_li_down_u8(const uint32_t* upper, const uint32_t* lower, uint32_t fy, uint8_t* out, uint64_t n);

}  // namespace cip
