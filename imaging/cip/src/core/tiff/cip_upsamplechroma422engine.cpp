#include "core/tiff/cip_upsamplechroma422engine.h"

namespace cip {

uint64_t CIP_UpsampleChroma422Engine::row_bytes(uint64_t width) const { return (width + width % 2) * 3; }

// Units Y0 Y1 Cb Cr cover two pixels of one row.
bool CIP_UpsampleChroma422Engine::process_row(uint8_t* out) {
  uint8_t u[4];
  for (uint64_t x = 0; x < header_.width; x += 2, out += 6) {
    for (uint8_t& b : u)
      if (!next(b)) return false;
    out[0] = u[0];
    out[3] = u[1];
    out[1] = out[4] = u[2];
    out[2] = out[5] = u[3];
  }
  return true;
}

}  // namespace cip
