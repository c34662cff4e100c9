#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Nearest-neighbour reduction of both sides in one engine; both sizes must shrink.
class CIP_ScaleShrinkNN : public CIP_EngineCreator {
 public:
  explicit CIP_ScaleShrinkNN(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_Engine* input, uint64_t width, uint64_t height);
};

}  // namespace cip
