#pragma once
#include "core/scale/source/cip_scalewidthengine.h"

namespace cip {

// Nearest-neighbour width scaling by a table of source offsets made at initiate.
class CIP_ScaleWidthNNEngine : public CIP_ScaleWidthEngine {
 public:
  explicit CIP_ScaleWidthNNEngine(CIP_Manager* manager) : CIP_ScaleWidthEngine(manager) {}
  using CIP_ScaleWidthEngine::initiate;
  bool terminate() override;
  bool execute() override;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                uint64_t width) override;

 private:
  uint64_t* offsets_ = nullptr;  // byte offsets, or source bits for 1-bit lines
  uint16_t bits_ = 0;
  uint64_t pixel_bytes_ = 0;
};

}  // namespace cip
