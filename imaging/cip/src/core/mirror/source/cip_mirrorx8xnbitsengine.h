#pragma once
#include "framework/engine/cip_processengine.h"

namespace cip {

// Mirrors lines of T samples, keeping the channel order within a pixel.
template <class T>
class CIP_MirrorX8xNBitsEngine : public CIP_ProcessLineToLineWSEngine {
 public:
  explicit CIP_MirrorX8xNBitsEngine(CIP_Manager* manager) : CIP_ProcessLineToLineWSEngine(manager) {}
  using CIP_ProcessLineToLineWSEngine::initiate;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer) override;
  bool process_line(const uint8_t* input, uint8_t* output) override;

 private:
  uint64_t width_ = 0;
  uint64_t samples_ = 0;
  uint64_t last_pixel_ = 0;
};

}  // namespace cip
