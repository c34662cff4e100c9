#pragma once
#include "framework/engine/cip_processengine.h"

namespace cip {

// Sums the horizontal differences of 8-bit rows back into sample values, pixel by pixel (up to four samples).
class CIP_ReconstructDiffChunkyEngine : public CIP_ProcessEngine {
 public:
  explicit CIP_ReconstructDiffChunkyEngine(CIP_Manager* manager) : CIP_ProcessEngine(manager) {}
  using CIP_ProcessEngine::initiate;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer) override;
  bool execute() override;

 private:
  uint64_t width_ = 0;
  uint64_t height_ = 0;
  uint16_t samples_ = 0;
  uint64_t rows_ = 0;
  uint64_t row_bytes_ = 0;
};

}  // namespace cip
