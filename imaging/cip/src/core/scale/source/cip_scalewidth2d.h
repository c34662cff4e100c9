#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// The quadratic interpolation pass over the width.
class CIP_ScaleWidth2D : public CIP_EngineCreator {
 public:
  explicit CIP_ScaleWidth2D(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  ~CIP_ScaleWidth2D() override = default;
  virtual CIP_Engine* engine(CIP_Engine* input, uint64_t width);
};

}  // namespace cip
