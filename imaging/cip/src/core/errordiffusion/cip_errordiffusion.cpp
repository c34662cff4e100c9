/*
 * Chooses one of three error diffusion operations by number and lets it build the engine behind
 * the input. Both overloads take the same path: check the input, return bilevel input as it is,
 * then dispatch; they differ only in whether weights are handed on.
 */
#include "core/errordiffusion/cip_errordiffusion.h"

#include "core/errordiffusion/cip_errordiffusiontype1.h"
#include "core/errordiffusion/cip_errordiffusiontype2.h"
#include "core/errordiffusion/cip_errordiffusiontype3.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

// One bit alone is not enough: an image with several 1-bit channels still goes to the diffusion.
bool is_bilevel(const CIP_Header* header) { return header->bits_per_sample == 1 && header->samples_per_pixel == 1; }

}  // namespace

CIP_Engine* CIP_ErrorDiffusion::engine(CIP_Engine* input, uint32_t type) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ErrorDiffusion::engine()");
    return nullptr;
  }
  // The caller gets its own engine back, not a new one. This comes before the type is looked at,
  // so bilevel input passes with any type number.
  if (is_bilevel(input->header())) return input;
  switch (type) {
    case 0:
      return CIP_ErrorDiffusionType1(manager_).engine(input);
    case 1:
      return CIP_ErrorDiffusionType2(manager_).engine(input);
    case 2:
      return CIP_ErrorDiffusionType3(manager_).engine(input);
    default:
      return nullptr;
  }
}

// The weights are forwarded without being examined here, and for bilevel input they go unused.
// Type numbers run one below the class suffix, so 0 selects CIP_ErrorDiffusionType1; a number
// above 2 yields null.
CIP_Engine* CIP_ErrorDiffusion::engine(CIP_Engine* input, uint32_t type, const CIP_Vector<unsigned char>& weights) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ErrorDiffusion::engine()");
    return nullptr;
  }
  if (is_bilevel(input->header())) return input;
  switch (type) {
    case 0:
      return CIP_ErrorDiffusionType1(manager_).engine(input, weights);
    case 1:
      return CIP_ErrorDiffusionType2(manager_).engine(input, weights);
    case 2:
      return CIP_ErrorDiffusionType3(manager_).engine(input, weights);
    default:
      return nullptr;
  }
}

}  // namespace cip
