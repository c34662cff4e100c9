#pragma once
#include "core/crop/source/cip_cropwidthengine.h"

namespace cip {

// Width crop of 8-, 16-, 32- and 64-bit samples: a byte copy per line.
class CIP_CropWidth8xNBitsEngine : public CIP_CropWidthEngine {
 public:
  explicit CIP_CropWidth8xNBitsEngine(CIP_Manager* manager) : CIP_CropWidthEngine(manager) {}
  using CIP_CropWidthEngine::initiate;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src, CIP_DstBuffer* dst, uint64_t x,
                uint64_t width) override;
  bool process_line(const uint8_t* input, uint8_t* output) override;
};

}  // namespace cip
