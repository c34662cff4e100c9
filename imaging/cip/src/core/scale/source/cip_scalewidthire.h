#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Integer-ratio width enlargement; picks the 1-bit or the 8- and 16-bit form.
class CIP_ScaleWidthIRE : public CIP_EngineCreator {
 public:
  explicit CIP_ScaleWidthIRE(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  // factor 1 answers input itself.
  virtual CIP_Engine* engine(CIP_Engine* input, uint64_t factor);
};

}  // namespace cip
