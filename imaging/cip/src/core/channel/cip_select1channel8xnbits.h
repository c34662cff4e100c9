#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_ColorType;

// Keeps one channel of 8, 16, 32 or 64-bit samples.
class CIP_Select1Channel8xNBits : public CIP_EngineCreator {
 public:
  explicit CIP_Select1Channel8xNBits(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_Engine* input, uint16_t channel, const CIP_ColorType* color_type);
};

}  // namespace cip
