#include "core/scale/source/cip_scalewidthnntzrleengine.h"

#include "core/scale/source/cip_scaletzrlemath.h"

namespace cip {

// Start round(s r), exclusive end round((e + 1) r); a run that falls between
// two output pixels vanishes.
bool CIP_ScaleWidthNNTZRLEEngine::map_reduced(uint32_t start, uint32_t end, uint64_t* new_start,
                                              uint64_t* new_end) const {
  uint32_t a = scale_tzrle_round(start * ratio_);
  uint32_t b = scale_tzrle_round((static_cast<double>(end) + 1.0) * ratio_);
  if (a >= b) return false;
  *new_start = a;
  *new_end = b;
  return true;
}

}  // namespace cip
