// Inverts a tz_rle image: each line's runs become the gaps between them.
#pragma once
#include "core/tzrle/cip_tzrlebuffer.h"
#include "framework/engine/cip_processengine.h"

namespace cip {

class CIP_NotTZRLEEngine : public CIP_ProcessEngine {
 public:
  explicit CIP_NotTZRLEEngine(CIP_Manager* manager) : CIP_ProcessEngine(manager) {}
  using CIP_ProcessEngine::initiate;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer) override;
  bool terminate() override;
  bool execute() override;

 private:
  CIP_TZRLEBuffer* store_ = nullptr;
  uint64_t lines_ = 0;
  uint32_t last_ = 0;
};

}  // namespace cip
