#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Replaces every palette index by its entry; an input without palette passes unchanged.
class CIP_ApplyPalette8xNBits : public CIP_EngineCreator {
 public:
  explicit CIP_ApplyPalette8xNBits(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_Engine* input);
};

}  // namespace cip
