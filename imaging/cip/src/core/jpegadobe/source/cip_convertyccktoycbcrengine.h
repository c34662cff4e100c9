#pragma once
#include "framework/engine/cip_processengine.h"

namespace cip {

// One YCbCr line of 3 samples per pixel from one YCCK line of 4.
class CIP_ConvertYCCKToYCbCrEngine : public CIP_ProcessLineToLineEngine {
 public:
  explicit CIP_ConvertYCCKToYCbCrEngine(CIP_Manager* manager) : CIP_ProcessLineToLineEngine(manager) {}
  using CIP_ProcessLineToLineEngine::initiate;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer) override;
  bool process_line(const uint8_t* input, uint8_t* output) override;
};

}  // namespace cip
