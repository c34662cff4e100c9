// Cuts a rectangle out of a tz_rle image, clipping the runs of each line.
#pragma once
#include "core/tzrle/cip_tzrleline.h"
#include "framework/engine/cip_processengine.h"

namespace cip {

class CIP_CropTZRLEEngine : public CIP_ProcessEngine {
 public:
  explicit CIP_CropTZRLEEngine(CIP_Manager* manager) : CIP_ProcessEngine(manager) {}
  ~CIP_CropTZRLEEngine() override = default;
  using CIP_ProcessEngine::initiate;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer, uint32_t x,
                uint32_t y, uint32_t width, uint32_t height);
  bool terminate() override;
  bool execute() override;

 private:
  CIP_TZRLELine* line_ = nullptr;
  uint32_t x0_ = 0;
  uint32_t x1_ = 0;
  uint32_t y0_ = 0;
  uint32_t y1_ = 0;
  uint64_t consumed_ = 0;
};

}  // namespace cip
