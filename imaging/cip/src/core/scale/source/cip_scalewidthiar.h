#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Integer area reduction of the width by a whole factor: each output pixel is the
// rounded mean of factor source pixels.
class CIP_ScaleWidthIAR : public CIP_EngineCreator {
 public:
  explicit CIP_ScaleWidthIAR(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  ~CIP_ScaleWidthIAR() override = default;
  // The input itself for factor 1, else a new engine of width old width / factor
  // (at least 1); null after a report.
  virtual CIP_Engine* engine(CIP_Engine* input, uint64_t factor);
};

}  // namespace cip
