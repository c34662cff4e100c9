#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// The cubic-convolution pass over the width.
class CIP_ScaleWidthCC : public CIP_EngineCreator {
 public:
  explicit CIP_ScaleWidthCC(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  ~CIP_ScaleWidthCC() override = default;
  // The input itself for the same width, nearest neighbour for a source
  // one pixel (line) across; null after a report.
  virtual CIP_Engine* engine(CIP_Engine* input, uint64_t width, bool use_fixed_real, double a);
};

}  // namespace cip
