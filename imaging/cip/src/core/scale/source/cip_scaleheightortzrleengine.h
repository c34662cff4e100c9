// Height scaling of run-length images by the OR rule.
#pragma once
#include "core/scale/source/cip_scaleheighttzrleengine.h"

namespace cip {

// Overrides only initiate and execute and inherits the other engine calls from the run-length
// base. Declaring initiate would hide the base's other overloads; the using declaration keeps them
// callable.
class CIP_ScaleHeightORTZRLEEngine : public CIP_ScaleHeightTZRLEEngine {
 public:
  explicit CIP_ScaleHeightORTZRLEEngine(CIP_Manager* manager) : CIP_ScaleHeightTZRLEEngine(manager) {}
  ~CIP_ScaleHeightORTZRLEEngine() override = default;
  using CIP_ScaleHeightTZRLEEngine::initiate;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                uint64_t height) override;
  bool execute() override;

 private:
  uint64_t repeated_line_ = 0;
};

}  // namespace cip
