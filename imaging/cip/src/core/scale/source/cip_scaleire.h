#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Integer-ratio enlargement in both directions: the width first, then the height.
class CIP_ScaleIRE : public CIP_EngineCreator {
 public:
  explicit CIP_ScaleIRE(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_Engine* input, uint64_t x_factor, uint64_t y_factor);
};

}  // namespace cip
