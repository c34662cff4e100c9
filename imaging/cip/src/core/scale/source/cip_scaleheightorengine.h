#pragma once
#include "core/scale/source/cip_scaleheightengine.h"

namespace cip {

// OR reduction of the height of a raw 1-bit image: the lines of a cell are
// ORed into the output line as they come, byte by byte.
class CIP_ScaleHeightOREngine : public CIP_ScaleHeightEngine {
 public:
  explicit CIP_ScaleHeightOREngine(CIP_Manager* manager) : CIP_ScaleHeightEngine(manager) {}
  using CIP_ScaleHeightEngine::initiate;
  bool execute() override;
  bool skip() override;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                uint64_t height) override;

 private:
  bool combine(uint8_t* out);
};

}  // namespace cip
