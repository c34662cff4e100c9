/*
 * Creates type 2 engines, with the built-in shares or the caller's, leaving the choice of sample
 * size to build.
 */
#include "core/errordiffusion/cip_errordiffusiontype3.h"

#include "core/errordiffusion/cip_errordiffusionconsttype3engine.h"
#include "core/errordiffusion/cip_errordiffusiontype3engine.h"

namespace cip {

CIP_Engine* CIP_ErrorDiffusionType3::engine(CIP_Engine* input) {
  return build<CIP_ErrorDiffusionConstType3Engine>(input, "CIP_ErrorDiffusionType3::engine()");
}

CIP_Engine* CIP_ErrorDiffusionType3::engine(CIP_Engine* input, const CIP_Vector<unsigned char>& weights) {
  // Nine weights: three for the current line and six for the next; further values are ignored.
  if (!check_weights(input, weights, 9, "CIP_ErrorDiffusionType3::engine()")) return nullptr;
  return build<CIP_ErrorDiffusionType3Engine>(input, "CIP_ErrorDiffusionType3::engine()", weights);
}

}  // namespace cip
