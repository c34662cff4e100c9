#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// The left-right mirror of 1-bit images.
class CIP_MirrorX1Bit : public CIP_EngineCreator {
 public:
  explicit CIP_MirrorX1Bit(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_Engine* input);
};

}  // namespace cip
