/*
 * Chooses the scaler for a new width by comparing it with the old one, refusing width 0 first
 * because the modulo test would divide by it.
 */
#include "core/scale/source/cip_scalewidthpp.h"

#include "core/scale/source/cip_scalewidthiar.h"
#include "core/scale/source/cip_scalewidthnn.h"
#include "core/scale/source/cip_scalewidthppe.h"
#include "core/scale/source/cip_scalewidthppr.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_ScaleWidthPP::engine(CIP_Engine* input, uint64_t width, bool use_fixed_real) {
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header || width == 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleWidthPP::engine()");
    return nullptr;
  }
  const uint64_t old_size = header->width;
  if (width == old_size) return input;
  if (old_size == 1) return CIP_ScaleWidthNN(manager_).engine(input, width);
  if (old_size < width) return CIP_ScaleWidthPPE(manager_).engine(input, width, use_fixed_real);
  // From 100 to 30 the remainder is 10, so PP reduction is used; from 100 to 25 it is 0, and area
  // reduction gets the factor 4.
  if (old_size % width != 0) return CIP_ScaleWidthPPR(manager_).engine(input, width, use_fixed_real);
  return CIP_ScaleWidthIAR(manager_).engine(input, old_size / width);
}

}  // namespace cip
