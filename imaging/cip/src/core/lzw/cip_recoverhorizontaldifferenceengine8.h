// Undoes the TIFF horizontal predictor on 8-bit samples, line by line.
#pragma once
#include "framework/engine/cip_processengine.h"

namespace cip {

class CIP_RecoverHorizontalDifferenceEngine8 : public CIP_ProcessLineToLineEngine {
 public:
  explicit CIP_RecoverHorizontalDifferenceEngine8(CIP_Manager* manager) : CIP_ProcessLineToLineEngine(manager) {}
  using CIP_ProcessLineToLineEngine::initiate;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer) override;
  bool process_line(const uint8_t* input, uint8_t* output) override;

 private:
  uint16_t samples_ = 0;
  uint64_t row_bytes_ = 0;
};

}  // namespace cip
