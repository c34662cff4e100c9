#include "core/tiff/cip_upsamplechroma411engine.h"

namespace cip {

uint64_t CIP_UpsampleChroma411Engine::row_bytes(uint64_t width) const { return (width + 3) / 4 * 12; }

// Units Y0 Y1 Y2 Y3 Cb Cr cover four pixels of one row.
bool CIP_UpsampleChroma411Engine::process_row(uint8_t* out) {
  uint8_t u[6];
  for (uint64_t x = 0; x < header_.width; x += 4, out += 12) {
    for (uint8_t& b : u)
      if (!next(b)) return false;
    for (int i = 0; i < 4; ++i) {
      out[3 * i] = u[i];
      out[3 * i + 1] = u[4];
      out[3 * i + 2] = u[5];
    }
  }
  return true;
}

}  // namespace cip
