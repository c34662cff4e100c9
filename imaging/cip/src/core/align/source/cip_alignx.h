#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Sets its inputs side by side, left to right; picks the engine by depth.
class CIP_AlignX : public CIP_EngineCreator {
 public:
  explicit CIP_AlignX(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  CIP_Engine* engine(const CIP_Vector<CIP_Engine*>& inputs);
};

}  // namespace cip
