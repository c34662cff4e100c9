#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// The quadratic interpolation pass over the height.
class CIP_ScaleHeight2D : public CIP_EngineCreator {
 public:
  explicit CIP_ScaleHeight2D(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  ~CIP_ScaleHeight2D() override = default;
  virtual CIP_Engine* engine(CIP_Engine* input, uint64_t height);
};

}  // namespace cip
