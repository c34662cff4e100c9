#pragma once
#include "framework/engine/cip_nbuffersinputengine.h"

namespace cip {

// Copies the tz_rle stream of input 0, then of input 1, and so on; the lines
// delimit themselves, so the streams back to back stack the images.
class CIP_AlignYTZRLEEngine : public CIP_MultiInputProcessEngine {
 public:
  explicit CIP_AlignYTZRLEEngine(CIP_Manager* manager) : CIP_MultiInputProcessEngine(manager) {}
  using CIP_MultiInputProcessEngine::initiate;
  bool initiate(const CIP_Vector<const CIP_Header*>& src_headers, const CIP_Vector<CIP_SrcBuffer*>& src_buffers,
                CIP_DstBuffer* dst_buffer) override;
  bool execute() override;

 private:
  uint32_t current_ = 0;
  uint32_t count_ = 0;
};

}  // namespace cip
