#pragma once
#include "framework/engine/cip_processengine.h"

namespace cip {

// Mirrors 1-bit lines a byte at a time through a bit-reversal table.
class CIP_MirrorX1BitEngine : public CIP_ProcessLineToLineWSEngine {
 public:
  explicit CIP_MirrorX1BitEngine(CIP_Manager* manager) : CIP_ProcessLineToLineWSEngine(manager) {}
  using CIP_ProcessLineToLineWSEngine::initiate;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer) override;
  bool process_line(const uint8_t* input, uint8_t* output) override;

 private:
  uint64_t partial_ = 0;
  uint64_t line_bytes_ = 0;
};

}  // namespace cip
