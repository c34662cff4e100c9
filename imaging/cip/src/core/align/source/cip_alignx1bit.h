#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Side-by-side join of 1-bit single-sample images.
class CIP_AlignX1Bit : public CIP_EngineCreator {
 public:
  explicit CIP_AlignX1Bit(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  CIP_Engine* engine(const CIP_Vector<CIP_Engine*>& inputs);
};

}  // namespace cip
