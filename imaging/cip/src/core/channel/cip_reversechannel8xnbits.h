#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Reverses the order of the 8 or 16-bit samples of every pixel.
class CIP_ReverseChannel8xNbits : public CIP_EngineCreator {
 public:
  explicit CIP_ReverseChannel8xNbits(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_Engine* input);
};

}  // namespace cip
