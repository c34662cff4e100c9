// OR scaling of the height of a run-length image.
#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_ScaleHeightORTZRLE : public CIP_EngineCreator {
 public:
  explicit CIP_ScaleHeightORTZRLE(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  ~CIP_ScaleHeightORTZRLE() override = default;
  // The input itself when the height stays; null after a report.
  virtual CIP_Engine* engine(CIP_Engine* input, uint64_t height);
};

}  // namespace cip
