/*
 * Creates type 1 engines, with the built-in shares or the caller's, leaving the choice of sample
 * size to build.
 */
#include "core/errordiffusion/cip_errordiffusiontype2.h"

#include "core/errordiffusion/cip_errordiffusionconsttype2engine.h"
#include "core/errordiffusion/cip_errordiffusiontype2engine.h"

namespace cip {

CIP_Engine* CIP_ErrorDiffusionType2::engine(CIP_Engine* input) {
  return build<CIP_ErrorDiffusionConstType2Engine>(input, "CIP_ErrorDiffusionType2::engine()");
}

CIP_Engine* CIP_ErrorDiffusionType2::engine(CIP_Engine* input, const CIP_Vector<unsigned char>& weights) {
  // Type 1 has no remainder slot, so all 12 weights take effect; values beyond them are ignored.
  if (!check_weights(input, weights, 12, "CIP_ErrorDiffusionType2::engine()")) return nullptr;
  return build<CIP_ErrorDiffusionType2Engine>(input, "CIP_ErrorDiffusionType2::engine()", weights);
}

}  // namespace cip
