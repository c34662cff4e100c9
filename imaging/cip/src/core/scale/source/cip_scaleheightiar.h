#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Integer area reduction of the height by a whole factor: each output line is the
// rounded mean of factor source lines.
class CIP_ScaleHeightIAR : public CIP_EngineCreator {
 public:
  explicit CIP_ScaleHeightIAR(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  ~CIP_ScaleHeightIAR() override = default;
  // The input itself for factor 1, else a new engine of height old height / factor
  // (at least 1); null after a report.
  virtual CIP_Engine* engine(CIP_Engine* input, uint64_t factor);
};

}  // namespace cip
