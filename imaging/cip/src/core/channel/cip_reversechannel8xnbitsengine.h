#pragma once
#include "framework/engine/cip_processengine.h"

namespace cip {

// Reverses the order of the 8 or 16-bit samples of every pixel; a sample moves
// as a whole.
class CIP_ReverseChannel8xNbitsEngine : public CIP_ProcessLineToLineEngine {
 public:
  explicit CIP_ReverseChannel8xNbitsEngine(CIP_Manager* manager) : CIP_ProcessLineToLineEngine(manager) {}
  using CIP_ProcessLineToLineEngine::initiate;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer) override;
  bool process_line(const uint8_t* input, uint8_t* output) override;

 private:
  uint16_t bits_ = 0;
  uint16_t samples_ = 0;
  uint64_t line_bytes_ = 0;
};

}  // namespace cip
