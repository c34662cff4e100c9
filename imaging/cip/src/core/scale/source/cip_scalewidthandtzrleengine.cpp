#include "core/scale/source/cip_scalewidthandtzrleengine.h"

#include "core/scale/source/cip_scaletzrlemath.h"

namespace cip {

// Start trunc(s r); exclusive end o = trunc((e + 1) r), one less when
// trunc((e + 2) r) equals o (the last output pixel is only partly covered by
// the run), unless o is 0 or the new width; a run left empty vanishes.
bool CIP_ScaleWidthANDTZRLEEngine::map_reduced(uint32_t start, uint32_t end, uint64_t* new_start,
                                               uint64_t* new_end) const {
  uint32_t a = scale_tzrle_trunc(start * ratio_);
  uint32_t o = scale_tzrle_trunc((static_cast<double>(end) + 1.0) * ratio_);
  if (scale_tzrle_trunc((static_cast<double>(end) + 2.0) * ratio_) == o && o != 0 && o != header_.width) --o;
  if (a >= o) return false;
  *new_start = a;
  *new_end = o;
  return true;
}

}  // namespace cip
