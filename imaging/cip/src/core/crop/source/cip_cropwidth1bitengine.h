#pragma once
#include "core/crop/source/cip_cropwidthengine.h"

namespace cip {

// Common part of the 1-bit width crops: the mask that clears the pad bits.
class CIP_CropWidth1BitEngine : public CIP_CropWidthEngine {
 public:
  explicit CIP_CropWidth1BitEngine(CIP_Manager* manager) : CIP_CropWidthEngine(manager) {}
  using CIP_CropWidthEngine::initiate;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src, CIP_DstBuffer* dst, uint64_t x,
                uint64_t width) override;

 protected:
  uint8_t last_byte_mask_ = 0xFF;
};

}  // namespace cip
