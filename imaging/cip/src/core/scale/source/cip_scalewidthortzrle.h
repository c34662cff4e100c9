// OR scaling of the width of a run-length image.
#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_ScaleWidthORTZRLE : public CIP_EngineCreator {
 public:
  explicit CIP_ScaleWidthORTZRLE(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  ~CIP_ScaleWidthORTZRLE() override = default;
  // The input itself when the width stays; null after a report.
  virtual CIP_Engine* engine(CIP_Engine* input, uint64_t width);
};

}  // namespace cip
