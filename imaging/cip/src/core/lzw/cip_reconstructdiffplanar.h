#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Builds a CIP_ReconstructDiffPlanarEngine behind an input.
class CIP_ReconstructDiffPlanar : public CIP_EngineCreator {
 public:
  explicit CIP_ReconstructDiffPlanar(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  CIP_Engine* engine(CIP_Engine* input);
};

}  // namespace cip
