#pragma once
#include "core/crop/source/cip_cropwidth1bitengine.h"

namespace cip {

// 1-bit width crop whose first bit starts a byte: a byte copy per line.
class CIP_CropWidth1BitBSEngine : public CIP_CropWidth1BitEngine {
 public:
  explicit CIP_CropWidth1BitBSEngine(CIP_Manager* manager) : CIP_CropWidth1BitEngine(manager) {}
  using CIP_CropWidth1BitEngine::initiate;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src, CIP_DstBuffer* dst, uint64_t x,
                uint64_t width) override;
  bool process_line(const uint8_t* input, uint8_t* output) override;
};

}  // namespace cip
