/*
 * Returns the input for an unchanged height, nearest neighbour for a one-line input, which has no
 * second line to blend, and otherwise an enlargement engine whose sample type and arithmetic
 * follow from the header and the flag.
 */
#include "core/scale/source/cip_scaleheightppe.h"

#include "core/scale/source/cip_scaleheightppeengine.h"
#include "core/scale/source/cip_scaleheightnn.h"
#include "core/scale/source/cip_scaleppinstance.h"
#include "framework/engine/cip_buildengine.h"

namespace cip {

CIP_Engine* CIP_ScaleHeightPPE::engine(CIP_Engine* input, uint64_t height, bool use_fixed_real) {
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleHeightPPE::engine()");
    return nullptr;
  }
  if (height == header->height) return input;
  if (header->height == 1) return CIP_ScaleHeightNN(manager_).engine(input, height);
  CIP_Engine* built = nullptr;
  // The picker supplies T and R, so each pair it names builds its own engine class.
  auto make = [&]<class T, class R>() { return build_engine<CIP_ScaleHeightPPEEngine<T, R>>(input, height); };
  if (!cip_pick_pp_instance(header, use_fixed_real, make, &built)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ScaleHeightPPE::engine()");
    return nullptr;
  }
  return built;
}

}  // namespace cip
