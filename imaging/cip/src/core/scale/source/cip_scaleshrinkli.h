// Linear-interpolation reduction of both sides in one engine.
#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_ScaleShrinkLI : public CIP_EngineCreator {
 public:
  explicit CIP_ScaleShrinkLI(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  ~CIP_ScaleShrinkLI() override = default;
  // The input itself when both sizes stay; else a CIP_ScaleShrinkLIEngine,
  // which takes only sizes that both shrink; null after a report.
  virtual CIP_Engine* engine(CIP_Engine* input, uint64_t width, uint64_t height, bool use_fixed_real);
};

}  // namespace cip
