/*
 * Creates type 0 engines, with the built-in shares or the caller's, leaving the choice of sample
 * size to build.
 */
#include "core/errordiffusion/cip_errordiffusiontype1.h"

#include "core/errordiffusion/cip_errordiffusionconsttype1engine.h"
#include "core/errordiffusion/cip_errordiffusiontype1engine.h"

namespace cip {

CIP_Engine* CIP_ErrorDiffusionType1::engine(CIP_Engine* input) {
  return build<CIP_ErrorDiffusionConstType1Engine>(input, "CIP_ErrorDiffusionType1::engine()");
}

CIP_Engine* CIP_ErrorDiffusionType1::engine(CIP_Engine* input, const CIP_Vector<unsigned char>& weights) {
  // Reports a short list before any buffer or engine is created; values beyond the fourth are
  // ignored.
  if (!check_weights(input, weights, 4, "CIP_ErrorDiffusionType1::engine()")) return nullptr;
  return build<CIP_ErrorDiffusionType1Engine>(input, "CIP_ErrorDiffusionType1::engine()", weights);
}

}  // namespace cip
