/*
 * Chooses the enlarging creator by the bit depth in the input's header and returns its answer
 * unchanged. A null input or header is reported here and gives null, even for factor 1.
 */
#include "core/scale/source/cip_scalewidthire.h"

#include "core/scale/source/cip_scalewidthire1bit.h"
#include "core/scale/source/cip_scalewidthire8xnbits.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_ScaleWidthIRE::engine(CIP_Engine* input, uint64_t factor) {
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleWidthIRE::engine()");
    return nullptr;
  }
  if (header->bits_per_sample == 1) return CIP_ScaleWidthIRE1Bit(manager_).engine(input, factor);
  return CIP_ScaleWidthIRE8xNBits(manager_).engine(input, factor);
}

}  // namespace cip
