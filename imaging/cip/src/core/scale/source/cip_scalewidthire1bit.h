#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Integer-ratio width enlargement of 1-bit lines.
class CIP_ScaleWidthIRE1Bit : public CIP_EngineCreator {
 public:
  explicit CIP_ScaleWidthIRE1Bit(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  // factor 1 answers input itself.
  virtual CIP_Engine* engine(CIP_Engine* input, uint64_t factor);
};

}  // namespace cip
