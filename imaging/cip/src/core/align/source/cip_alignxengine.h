#pragma once
#include "core/align/source/cip_alignengine.h"

namespace cip {

// Common part of the side-by-side engines: equal heights, summed width.
class CIP_AlignXEngine : public CIP_AlignEngine {
 public:
  explicit CIP_AlignXEngine(CIP_Manager* manager) : CIP_AlignEngine(manager) {}
  using CIP_AlignEngine::initiate;
  bool initiate(const CIP_Vector<const CIP_Header*>& src_headers, const CIP_Vector<CIP_SrcBuffer*>& src_buffers,
                CIP_DstBuffer* dst_buffer) override;

 protected:
  // Output lines delivered; the engine is done at the output height.
  uint64_t lines_done_ = 0;
};

}  // namespace cip
