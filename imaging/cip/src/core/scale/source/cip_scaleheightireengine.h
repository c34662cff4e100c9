#pragma once
#include "framework/engine/cip_processengine.h"

namespace cip {

// Writes every source line factor times, all copies in one destination block.
class CIP_ScaleHeightIREEngine : public CIP_ProcessEngine {
 public:
  explicit CIP_ScaleHeightIREEngine(CIP_Manager* manager) : CIP_ProcessEngine(manager) {}
  using CIP_ProcessEngine::initiate;
  bool execute() override;
  virtual bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src, CIP_DstBuffer* dst, uint64_t factor);

 private:
  uint64_t factor_ = 0;
  uint64_t height_ = 0;
  uint64_t lines_ = 0;
  uint64_t line_bytes_ = 0;
};

}  // namespace cip
