#pragma once
#include "framework/engine/cip_processengine.h"

namespace cip {

// Holds the whole input plane and delivers its lines from the last to the first.
class CIP_MirrorYEngine : public CIP_ProcessPlaneToLineEngine {
 public:
  explicit CIP_MirrorYEngine(CIP_Manager* manager) : CIP_ProcessPlaneToLineEngine(manager) {}
  using CIP_ProcessPlaneToLineEngine::initiate;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src, CIP_DstBuffer* dst) override;
  bool process_line(const uint8_t* plane, uint8_t* output) override;

 private:
  uint64_t plane_lines_ = 0;
  uint64_t line_bytes_ = 0;
};

}  // namespace cip
