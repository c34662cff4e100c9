// Reverses the bytes of every unit of a big-endian run-length stream.
#pragma once
#include "framework/engine/cip_processengine.h"

namespace cip {

class CIP_ConvertEndianTZRLEngine : public CIP_ProcessEngine {
 public:
  explicit CIP_ConvertEndianTZRLEngine(CIP_Manager* manager) : CIP_ProcessEngine(manager) {}
  using CIP_ProcessEngine::initiate;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer) override;
  bool execute() override;

 private:
  uint64_t unit_ = 4;
};

}  // namespace cip
