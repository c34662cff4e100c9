#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Integer-ratio height enlargement by line repetition.
class CIP_ScaleHeightIRE : public CIP_EngineCreator {
 public:
  explicit CIP_ScaleHeightIRE(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  // factor 1 answers input itself.
  virtual CIP_Engine* engine(CIP_Engine* input, uint64_t factor);
};

}  // namespace cip
