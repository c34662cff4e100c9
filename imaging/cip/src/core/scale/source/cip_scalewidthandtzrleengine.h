// Width scaling of run-length images by the AND rule.
#pragma once
#include "core/scale/source/cip_scalewidthtzrleengine.h"

namespace cip {

class CIP_ScaleWidthANDTZRLEEngine : public CIP_ScaleWidthTZRLEEngine {
 public:
  explicit CIP_ScaleWidthANDTZRLEEngine(CIP_Manager* manager) : CIP_ScaleWidthTZRLEEngine(manager) {}
  ~CIP_ScaleWidthANDTZRLEEngine() override = default;
  bool execute() override { return scale_line(); }

 protected:
  bool map_reduced(uint32_t start, uint32_t end, uint64_t* new_start, uint64_t* new_end) const override;
};

}  // namespace cip
