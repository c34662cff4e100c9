#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// The cubic-convolution pass over the height.
class CIP_ScaleHeightCC : public CIP_EngineCreator {
 public:
  explicit CIP_ScaleHeightCC(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  ~CIP_ScaleHeightCC() override = default;
  // The input itself for the same height, nearest neighbour for a source
  // one pixel (line) across; null after a report.
  virtual CIP_Engine* engine(CIP_Engine* input, uint64_t height, bool use_fixed_real, double a);
};

}  // namespace cip
