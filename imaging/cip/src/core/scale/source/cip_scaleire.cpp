#include "core/scale/source/cip_scaleire.h"

#include "core/scale/source/cip_scaleheightire.h"
#include "core/scale/source/cip_scalewidthire.h"

namespace cip {

CIP_Engine* CIP_ScaleIRE::engine(CIP_Engine* input, uint64_t x_factor, uint64_t y_factor) {
  // A failed width step leaves null, which the height step reports in its own name.
  CIP_Engine* wide = CIP_ScaleWidthIRE(manager_).engine(input, x_factor);
  return CIP_ScaleHeightIRE(manager_).engine(wide, y_factor);
}

}  // namespace cip
