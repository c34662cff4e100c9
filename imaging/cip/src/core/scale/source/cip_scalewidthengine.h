// Base of the width scaling engines: one source line in, one
// output line of the new width out.
#pragma once
#include "framework/engine/cip_processengine.h"

namespace cip {

class CIP_ScaleWidthEngine : public CIP_ProcessEngine {
 public:
  explicit CIP_ScaleWidthEngine(CIP_Manager* manager) : CIP_ProcessEngine(manager) {}
  ~CIP_ScaleWidthEngine() override = default;
  using CIP_ProcessEngine::initiate;
  // Skips one block (one source line) of the source buffer.
  bool skip() override;
  // The scaling initiate: the process-engine initiate, the output width, the
  // fields and the block sizes of both buffers (one line each).
  virtual bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                        uint64_t width);

 protected:
  uint64_t old_width_ = 0;
  uint64_t new_width_ = 0;
  uint64_t samples_per_pixel_ = 0;
  uint64_t src_line_bytes_ = 0;  // (samples x bits x old width + 7) / 8
  uint64_t dst_line_bytes_ = 0;  // (samples x bits x new width + 7) / 8
};

}  // namespace cip
