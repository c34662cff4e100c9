#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Replaces the part of a base image under an overlay placed at (x, y) by the
// overlay, or, with a 1-bit mask, only where the mask is set.
class CIP_Overwrite : public CIP_EngineCreator {
 public:
  explicit CIP_Overwrite(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_Engine* base, CIP_Engine* overlay, CIP_Engine* mask, int64_t x, int64_t y);
  virtual CIP_Engine* engine(CIP_Engine* base, CIP_Engine* overlay, int64_t x, int64_t y);
};

}  // namespace cip
