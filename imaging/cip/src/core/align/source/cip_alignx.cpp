/*
 * Refuses an empty list and null inputs or headers, then hands the whole vector to the 1-bit or
 * the 8- and 16-bit creator and returns what that answers.
 */
#include "core/align/source/cip_alignx.h"

#include "core/align/source/cip_alignx1bit.h"
#include "core/align/source/cip_alignx8xnbits.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_AlignX::engine(const CIP_Vector<CIP_Engine*>& inputs) {
  if (inputs.empty()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_AlignX::engine()");
    return nullptr;
  }
  for (size_t i = 0; i < inputs.size(); ++i) {
    if (!inputs[i] || !inputs[i]->header()) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_AlignX::engine()");
      return nullptr;
    }
  }
  // A lone image needs no join: the same engine comes back, its depth unchecked.
  if (inputs.size() == 1) return inputs[0];
  // Input 0 picks the engine; the engine checks the others.
  switch (inputs[0]->header()->bits_per_sample) {
    case 1:
      return CIP_AlignX1Bit(manager_).engine(inputs);
    case 8:
    case 16:
      return CIP_AlignX8xNBits(manager_).engine(inputs);
    default:
      CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_AlignX::engine()");
      return nullptr;
  }
}

}  // namespace cip
