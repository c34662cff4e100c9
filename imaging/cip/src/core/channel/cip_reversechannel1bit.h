#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Reverses the order of the 1-bit samples of every pixel.
class CIP_ReverseChannel1bit : public CIP_EngineCreator {
 public:
  explicit CIP_ReverseChannel1bit(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_Engine* input);
};

}  // namespace cip
