/*
 * Maps output positions to source positions for nearest-neighbour scaling and gathers 1-bit pixels
 * through the resulting table. Positions are doubles that start half a step in and are cut to
 * whole indices. The factor helpers tell callers whether a ratio is a whole number.
 */
#include "core/scale/source/cip_scalennmapping.h"

#include <cmath>

namespace cip {

bool cip_scale_nn_format(const CIP_Header* header) {
  if (!header || !header->is_raw()) return false;
  const CIP_DataType* type = header->data_type();
  if (type != CIP_DataType_u_integer::instance() && type != CIP_DataType_s_integer::instance()) return false;
  uint16_t bits = header->bits_per_sample;
  return (bits == 1 && header->samples_per_pixel == 1) || bits == 8 || bits == 16;
}

uint64_t cip_scale_nn_whole(double position) {
  // Through 64 bits first: a double past the 32-bit range has no defined cast to it.
  uint64_t whole = position >= 18446744073709551616.0 ? UINT64_MAX : static_cast<uint64_t>(position);
  // Keeps the low 32 bits, so a position of 2^32 + 5 gives 5.
  return static_cast<uint32_t>(whole);
}

uint32_t cip_scale_nearest_factor(double r) {
  double v = r + 0.5;
  // The negated test also catches NaN; infinity fails the upper bound. Both give 0.
  if (!(v >= 0.0) || v >= 18446744073709551616.0) return 0;
  return static_cast<uint32_t>(static_cast<uint64_t>(v));
}

// Above 2, doubles lie further apart than this tolerance, so there only an exact whole ratio
// passes.
bool cip_scale_is_whole(double r, uint32_t n) { return std::fabs(r - n) <= 2.220446049250313e-16; }

uint64_t cip_scale_nn_index(double position, uint64_t old_size) {
  uint64_t index = cip_scale_nn_whole(position);
  // Holds a position that rounding pushed past the end on the last pixel.
  return old_size != 0 && index >= old_size ? old_size - 1 : index;
}

void cip_scale_nn_offsets(uint64_t* table, uint64_t old_size, uint64_t new_size, uint64_t unit) {
  double step = static_cast<double>(old_size) / static_cast<double>(new_size);
  // Sizes 10 to 4 give step 2.5, positions 1.25, 3.75, 6.25, 8.75 and indices 1, 3, 6, 8.
  double position = step * 0.5;
  for (uint64_t i = 0; i < new_size; ++i) {
    table[i] = cip_scale_nn_index(position, old_size) * unit;
    position += step;
  }
}

void cip_scale_nn_gather_bits(const uint8_t* src, uint8_t* dst, const uint64_t* table, uint64_t width) {
  uint64_t whole = width / 8;
  for (uint64_t g = 0; g < whole; ++g) {
    const uint64_t* t = table + 8 * g;
    uint8_t v = 0;
    for (unsigned k = 0; k < 8; ++k) {
      uint64_t b = t[k];
      // The highest bit is the leftmost pixel: position 10 is byte 1, mask 0x20.
      if (src[b >> 3] & (0x80u >> (b & 7))) v |= static_cast<uint8_t>(0x80u >> k);
    }
    dst[g] = v;
  }
  uint64_t rest = width % 8;
  // A partial last byte gets zeros in its unused low bits; without a remainder, dst[whole] is not
  // touched.
  if (rest) {
    const uint64_t* t = table + 8 * whole;
    uint8_t v = 0;
    for (unsigned k = 0; k < rest; ++k) {
      uint64_t b = t[k];
      if (src[b >> 3] & (0x80u >> (b & 7))) v |= static_cast<uint8_t>(0x80u >> k);
    }
    dst[whole] = v;
  }
}

}  // namespace cip
