// Position rules shared by the nearest-neighbour engines.
#pragma once
#include "framework/base/cip_header.h"

namespace cip {

// Raw u_integer or s_integer samples: 1 bit with 1 sample, or 8 or 16 bits.
bool cip_scale_nn_format(const CIP_Header* header);

// The integer part of a position cut to 32 bits.
uint64_t cip_scale_nn_whole(double position);

// trunc(r + 0.5) cut to 32 bits: the whole factor nearest a ratio; a ratio
// beyond 64 bits (a new size of 0) gives 0.
uint32_t cip_scale_nearest_factor(double r);

// The ratio is the whole factor n within 2^-52.
bool cip_scale_is_whole(double r, uint32_t n);

// Source index of a centre position: its integer part cut to 32 bits, and never
// past the last source index (long sums can drift onto the far edge).
uint64_t cip_scale_nn_index(double position, uint64_t old_size);

// table[i] = unit * source index of output i; positions start at half a step
// and grow by repeated addition of old_size / new_size.
void cip_scale_nn_offsets(uint64_t* table, uint64_t old_size, uint64_t new_size, uint64_t unit);

// One 1-bit output line of width pixels: bit i is source bit table[i]; pad bits 0.
void cip_scale_nn_gather_bits(const uint8_t* src, uint8_t* dst, const uint64_t* table, uint64_t width);

}  // namespace cip
