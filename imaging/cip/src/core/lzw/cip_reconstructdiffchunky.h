#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Builds a CIP_ReconstructDiffChunkyEngine behind an input.
class CIP_ReconstructDiffChunky : public CIP_EngineCreator {
 public:
  explicit CIP_ReconstructDiffChunky(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  CIP_Engine* engine(CIP_Engine* input);
};

}  // namespace cip
