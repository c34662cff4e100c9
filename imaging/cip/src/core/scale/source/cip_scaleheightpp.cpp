/*
 * Picks the height scaler by comparing sizes: for 10 lines, a height of 15 enlarges, 4 goes to the
 * general reduction because 10 % 4 is 2, and 5 goes to area reduction by the factor 2.
 */
#include "core/scale/source/cip_scaleheightpp.h"

#include "core/scale/source/cip_scaleheightiar.h"
#include "core/scale/source/cip_scaleheightnn.h"
#include "core/scale/source/cip_scaleheightppe.h"
#include "core/scale/source/cip_scaleheightppr.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_ScaleHeightPP::engine(CIP_Engine* input, uint64_t height, bool use_fixed_real) {
  const CIP_Header* header = input ? input->header() : nullptr;
  // Refusing zero here also keeps the modulo and the division below from dividing by it.
  if (!header || height == 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleHeightPP::engine()");
    return nullptr;
  }
  const uint64_t old_size = header->height;
  if (height == old_size) return input;
  if (old_size == 1) return CIP_ScaleHeightNN(manager_).engine(input, height);
  if (old_size < height) return CIP_ScaleHeightPPE(manager_).engine(input, height, use_fixed_real);
  if (old_size % height != 0) return CIP_ScaleHeightPPR(manager_).engine(input, height, use_fixed_real);
  return CIP_ScaleHeightIAR(manager_).engine(input, old_size / height);
}

}  // namespace cip
