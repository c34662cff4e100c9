#pragma once
#include <cstdint>

#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Turns a run-length image by a multiple of 90 degrees clockwise, without
// expanding it to pixels.
class CIP_Rotate90TZRLE : public CIP_EngineCreator {
 public:
  explicit CIP_Rotate90TZRLE(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  CIP_Engine* engine(CIP_Engine* input, int64_t angle);
};

}  // namespace cip
