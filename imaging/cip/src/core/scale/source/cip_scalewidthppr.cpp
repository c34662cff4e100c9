/*
 * Builds the PP reduction engine for the header's samples and the chosen arithmetic, returning the
 * input for an unchanged width and sending a one-pixel input to nearest neighbour.
 */
#include "core/scale/source/cip_scalewidthppr.h"

#include "core/scale/source/cip_scalewidthpprengine.h"
#include "core/scale/source/cip_scalewidthnn.h"
#include "core/scale/source/cip_scaleppinstance.h"
#include "framework/engine/cip_buildengine.h"

namespace cip {

CIP_Engine* CIP_ScaleWidthPPR::engine(CIP_Engine* input, uint64_t width, bool use_fixed_real) {
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleWidthPPR::engine()");
    return nullptr;
  }
  if (width == header->width) return input;
  if (header->width == 1) return CIP_ScaleWidthNN(manager_).engine(input, width);
  CIP_Engine* built = nullptr;
  // The picker supplies T and R as template arguments, so each choice it makes names a concrete
  // engine type; the result comes back through built.
  auto make = [&]<class T, class R>() { return build_engine<CIP_ScaleWidthPPREngine<T, R>>(input, width); };
  if (!cip_pick_pp_instance(header, use_fixed_real, make, &built)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ScaleWidthPPR::engine()");
    return nullptr;
  }
  return built;
}

}  // namespace cip
