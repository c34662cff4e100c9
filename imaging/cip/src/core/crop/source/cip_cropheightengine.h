#pragma once
#include "framework/engine/cip_processengine.h"

namespace cip {

// Passes the lines y .. y + height - 1 of its input and skips the others.
class CIP_CropHeightEngine : public CIP_ProcessEngine {
 public:
  explicit CIP_CropHeightEngine(CIP_Manager* manager) : CIP_ProcessEngine(manager) {}
  using CIP_ProcessEngine::initiate;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src, CIP_DstBuffer* dst, uint64_t y, uint64_t height);
  bool execute() override;
  bool skip() override;

 private:
  uint64_t first_line_ = 0;
  uint64_t height_ = 0;
  uint64_t lines_consumed_ = 0;
  uint64_t end_line_ = 0;
  uint8_t started_ = 0;
};

}  // namespace cip
