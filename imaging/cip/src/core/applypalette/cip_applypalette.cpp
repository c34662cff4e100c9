#include "core/applypalette/cip_applypalette.h"

#include "core/applypalette/cip_applypalette1bit.h"
#include "core/applypalette/cip_applypalette8xnbits.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_ApplyPalette::engine(CIP_Engine* input) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ApplyPalette::engine()");
    return nullptr;
  }
  if (input->header()->bits_per_sample == 1) return CIP_ApplyPalette1Bit(manager_).engine(input);
  return CIP_ApplyPalette8xNBits(manager_).engine(input);
}

}  // namespace cip
