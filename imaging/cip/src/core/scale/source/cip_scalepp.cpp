/*
 * Joins two one-axis PP passes into a chain and hands use_fixed_real to both, so they are asked
 * for the same arithmetic. Height goes first only when it lowers the line count: 600 to 200 leaves
 * the width pass 200 lines.
 */
#include "core/scale/source/cip_scalepp.h"

#include "core/scale/source/cip_scaleheightpp.h"
#include "core/scale/source/cip_scalewidthpp.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_ScalePP::engine(CIP_Engine* input, uint64_t width, uint64_t height, bool use_fixed_real) {
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScalePP::engine()");
    return nullptr;
  }
  // A failed first pass leaves null, which the second reports in its own name.
  if (height < header->height) {
    CIP_Engine* lower = CIP_ScaleHeightPP(manager_).engine(input, height, use_fixed_real);
    return CIP_ScaleWidthPP(manager_).engine(lower, width, use_fixed_real);
  }
  CIP_Engine* wider = CIP_ScaleWidthPP(manager_).engine(input, width, use_fixed_real);
  return CIP_ScaleHeightPP(manager_).engine(wider, height, use_fixed_real);
}

}  // namespace cip
