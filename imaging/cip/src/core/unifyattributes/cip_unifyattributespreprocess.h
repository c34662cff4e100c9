#pragma once
#include "framework/container/cip_vector.h"
#include "framework/engine/cip_engine.h"

namespace cip {

// Runs the operation Op over every non-null input; null slots stay null.
template <class Op>
class CIP_UnifyAttributesPreProcess : public CIP_Utility {
 public:
  explicit CIP_UnifyAttributesPreProcess(CIP_Manager* manager) : CIP_Utility(manager) {}

  // On failure inputs keep their entries; the failing step has reported.
  bool process(CIP_Vector<CIP_Engine*>& inputs) {
    CIP_Vector<CIP_Engine*> done(manager_);
    for (size_t i = 0; i < inputs.size(); ++i) {
      CIP_Engine* e = inputs[i];
      if (e) {
        Op op(manager_);
        e = op.engine(e);
        if (!e) return false;
      }
      if (!done.push_back(e)) return false;
    }
    return inputs.assign(done.begin(), done.end());
  }
};

}  // namespace cip
