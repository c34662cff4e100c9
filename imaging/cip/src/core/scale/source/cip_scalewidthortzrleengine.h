// Width scaling of run-length images by the OR rule.
#pragma once
#include "core/scale/source/cip_scalewidthtzrleengine.h"

namespace cip {

class CIP_ScaleWidthORTZRLEEngine : public CIP_ScaleWidthTZRLEEngine {
 public:
  explicit CIP_ScaleWidthORTZRLEEngine(CIP_Manager* manager) : CIP_ScaleWidthTZRLEEngine(manager) {}
  ~CIP_ScaleWidthORTZRLEEngine() override = default;
  bool execute() override { return scale_line(); }

 protected:
  bool map_reduced(uint32_t start, uint32_t end, uint64_t* new_start, uint64_t* new_end) const override;
};

}  // namespace cip
