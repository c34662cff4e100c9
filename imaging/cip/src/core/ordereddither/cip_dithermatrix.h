// The built-in threshold matrices of the colour-to-mono conversion and their
// phase rotation.
#pragma once
#include <cstdint>

namespace cip {

class CIP_DitherMatrix {
 public:
  // The 16 × 16 matrix, row by row; values 1 to 254.
  static const uint8_t* matrix16();
  // The 64 × 64 matrix of type 0 (clustered dots), 1 (fine screen) or 2
  // (scattered); null for any other type.
  static const uint8_t* matrix64(int type);
  // out[r][c] = M[(r + phase y) mod n][(c + phase x) mod n] for n = 16 (type
  // unused) or 64; a phase counts by its low bits, so -1 acts as n - 1. out
  // holds n × n values. False (out untouched) when there is no such matrix.
  static bool rotate(int phase_x, int phase_y, uint32_t n, int type, uint16_t* out);
};

}  // namespace cip
