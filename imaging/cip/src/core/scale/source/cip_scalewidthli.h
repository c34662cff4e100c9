// Linear-interpolation scaling of the width.
#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_ScaleWidthLI : public CIP_EngineCreator {
 public:
  explicit CIP_ScaleWidthLI(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  ~CIP_ScaleWidthLI() override = default;
  // The input itself for the same width, nearest neighbour for a one-pixel
  // input, else a CIP_ScaleWidthLIEngine; null after a report.
  virtual CIP_Engine* engine(CIP_Engine* input, uint64_t width, bool use_fixed_real);
};

}  // namespace cip
