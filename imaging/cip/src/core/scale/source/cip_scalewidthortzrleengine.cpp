#include "core/scale/source/cip_scalewidthortzrleengine.h"

#include "core/scale/source/cip_scaletzrlemath.h"

namespace cip {

// Start ceil((s + 0.5) r) - 1, exclusive end ceil((e + 0.5) r) and at least
// one pixel: every set pixel leaves a mark.
bool CIP_ScaleWidthORTZRLEEngine::map_reduced(uint32_t start, uint32_t end, uint64_t* new_start,
                                              uint64_t* new_end) const {
  uint64_t a = scale_tzrle_ceil((static_cast<double>(start) + 0.5) * ratio_);
  a = a == 0 ? 0 : a - 1;
  uint64_t b = scale_tzrle_ceil((static_cast<double>(end) + 0.5) * ratio_);
  if (b < a + 1) b = a + 1;
  *new_start = a;
  *new_end = b;
  return true;
}

}  // namespace cip
