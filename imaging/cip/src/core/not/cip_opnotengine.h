// Complements every byte of raw lines of 1, 8 or 16-bit samples.
#pragma once
#include "framework/engine/cip_processengine.h"

namespace cip {

class CIP_OpNotEngine : public CIP_ProcessLineToLineEngine {
 public:
  explicit CIP_OpNotEngine(CIP_Manager* manager) : CIP_ProcessLineToLineEngine(manager) {}
  using CIP_ProcessLineToLineEngine::initiate;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer) override;
  bool process_line(const uint8_t* input, uint8_t* output) override;

 private:
  uint64_t bytes_per_line_ = 0;
};

}  // namespace cip
