/*
 * Picks the merge creator from the bit depth of input 0: one for 1-bit samples, one for all other
 * depths. Only input 0 is checked here; both creators check every input for null themselves.
 */
#include "core/channel/cip_mergechannel.h"

#include "core/channel/cip_mergechannel1bit.h"
#include "core/channel/cip_mergechannel8xnbits.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_MergeChannel::engine(const CIP_Vector<CIP_Engine*>& inputs, const CIP_ColorType* color_type) {
  if (inputs.empty() || !inputs[0] || !inputs[0]->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_MergeChannel::engine()");
    return nullptr;
  }
  // No engine is made for a single input, so color_type has no effect on it.
  if (inputs.size() == 1) return inputs[0];
  if (inputs[0]->header()->bits_per_sample == 1) return CIP_MergeChannel1bit(manager_).engine(inputs, color_type);
  return CIP_MergeChannel8xNbits(manager_).engine(inputs, color_type);
}

}  // namespace cip
