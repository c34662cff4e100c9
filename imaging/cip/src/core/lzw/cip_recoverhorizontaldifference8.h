#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Sums horizontal differences of 8-bit samples back into sample values.
class CIP_RecoverHorizontalDifference8 : public CIP_EngineCreator {
 public:
  explicit CIP_RecoverHorizontalDifference8(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  CIP_Engine* engine(CIP_Engine* input);
};

}  // namespace cip
