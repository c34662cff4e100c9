#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Flips an image left to right: output pixel x is input pixel width - 1 - x.
class CIP_MirrorX : public CIP_EngineCreator {
 public:
  explicit CIP_MirrorX(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_Engine* input);
};

}  // namespace cip
