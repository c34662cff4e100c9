// Copies its input unchanged, block by block.
#pragma once
#include "framework/engine/cip_processengine.h"

namespace cip {

class CIP_NopEngine : public CIP_ProcessEngine {
 public:
  explicit CIP_NopEngine(CIP_Manager* manager) : CIP_ProcessEngine(manager) {}
  using CIP_ProcessEngine::initiate;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer) override;
  bool execute() override;
};

}  // namespace cip
