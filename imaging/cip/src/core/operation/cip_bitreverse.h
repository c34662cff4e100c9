#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Reverses the bit order of every byte of a stream (fill order 2 data).
class CIP_BitReverse : public CIP_EngineCreator {
 public:
  explicit CIP_BitReverse(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  CIP_Engine* engine(CIP_Engine* input);
};

}  // namespace cip
