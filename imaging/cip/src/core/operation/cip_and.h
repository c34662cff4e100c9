#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Logical AND: of an overlay into a base at (x, y), or of every sample with a constant.
class CIP_And : public CIP_EngineCreator {
 public:
  explicit CIP_And(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_Engine* base, CIP_Engine* overlay, int64_t x, int64_t y);
  virtual CIP_Engine* engine(CIP_Engine* input, uint32_t constant);
};

}  // namespace cip
