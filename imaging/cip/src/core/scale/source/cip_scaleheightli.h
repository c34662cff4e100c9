// Linear-interpolation scaling of the height.
#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_ScaleHeightLI : public CIP_EngineCreator {
 public:
  explicit CIP_ScaleHeightLI(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  ~CIP_ScaleHeightLI() override = default;
  // The input itself for the same height, nearest neighbour for a one-line
  // input, else a CIP_ScaleHeightLIEngine; null after a report.
  virtual CIP_Engine* engine(CIP_Engine* input, uint64_t height, bool use_fixed_real);
};

}  // namespace cip
