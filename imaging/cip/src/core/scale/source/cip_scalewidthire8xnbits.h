#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Integer-ratio width enlargement of 8- and 16-bit samples.
class CIP_ScaleWidthIRE8xNBits : public CIP_EngineCreator {
 public:
  explicit CIP_ScaleWidthIRE8xNBits(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  // factor 1 answers input itself.
  virtual CIP_Engine* engine(CIP_Engine* input, uint64_t factor);
};

}  // namespace cip
