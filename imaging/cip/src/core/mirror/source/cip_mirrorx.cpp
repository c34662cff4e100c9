/*
 * Selects the left-right mirror by sample depth: CIP_MirrorX1Bit for 1-bit samples,
 * CIP_MirrorX8xNBits for all others.
 */
#include "core/mirror/source/cip_mirrorx.h"

#include "core/mirror/source/cip_mirrorx1bit.h"
#include "core/mirror/source/cip_mirrorx8xnbits.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_MirrorX::engine(CIP_Engine* input) {
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_MirrorX::engine()", 46);
    return nullptr;
  }
  // Only the depth is tested here; the 1-bit engine itself rejects more than one sample per pixel.
  if (header->bits_per_sample == 1) return CIP_MirrorX1Bit(manager_).engine(input);
  return CIP_MirrorX8xNBits(manager_).engine(input);
}

}  // namespace cip
