#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Widens 4-bit samples to 8 bits: palette indices keep their value, other
// samples are scaled to the full range (0xF becomes 0xFF).
class CIP_ConvertBits4To8 : public CIP_EngineCreator {
 public:
  explicit CIP_ConvertBits4To8(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_Engine* input);
};

}  // namespace cip
