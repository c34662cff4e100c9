#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Side-by-side join of 8- and 16-bit images.
class CIP_AlignX8xNBits : public CIP_EngineCreator {
 public:
  explicit CIP_AlignX8xNBits(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  CIP_Engine* engine(const CIP_Vector<CIP_Engine*>& inputs);
};

}  // namespace cip
