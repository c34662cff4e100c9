#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Whole-factor subsampling: output pixel (i, j) is source pixel
// (x_phase + i * x_factor, y_phase + j * y_factor).
class CIP_ScaleSS : public CIP_EngineCreator {
 public:
  explicit CIP_ScaleSS(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_Engine* input, uint64_t x_factor, uint64_t y_factor, uint64_t x_phase,
                             uint64_t y_phase);
};

}  // namespace cip
