#pragma once
#include "core/scale/source/cip_scaleheightengine.h"

namespace cip {

// Nearest-neighbour height scaling; while an enlargement repeats a source line
// the line stays held in the source buffer instead of being copied aside.
class CIP_ScaleHeightNNEngine : public CIP_ScaleHeightEngine {
 public:
  explicit CIP_ScaleHeightNNEngine(CIP_Manager* manager) : CIP_ScaleHeightEngine(manager) {}
  using CIP_ScaleHeightEngine::initiate;
  bool terminate() override;
  bool execute() override;
  bool skip() override;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                uint64_t height) override;

 private:
  bool walk(uint8_t* out);

  const uint8_t* held_ = nullptr;
};

}  // namespace cip
