#include "core/scale/source/cip_scaleiar.h"

#include "core/scale/source/cip_scaleheightiar.h"
#include "core/scale/source/cip_scalewidthiar.h"

namespace cip {

CIP_Engine* CIP_ScaleIAR::engine(CIP_Engine* input, uint64_t width_factor, uint64_t height_factor) {
  // A failed height pass leaves null, which the width pass reports in its own name.
  CIP_Engine* lower = CIP_ScaleHeightIAR(manager_).engine(input, height_factor);
  return CIP_ScaleWidthIAR(manager_).engine(lower, width_factor);
}

}  // namespace cip
