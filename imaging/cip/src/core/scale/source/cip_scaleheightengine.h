// Base of the height scaling engines: whole lines of the input
// width in and out.
#pragma once
#include "framework/engine/cip_processengine.h"

namespace cip {

class CIP_ScaleHeightEngine : public CIP_ProcessEngine {
 public:
  explicit CIP_ScaleHeightEngine(CIP_Manager* manager) : CIP_ProcessEngine(manager) {}
  ~CIP_ScaleHeightEngine() override = default;
  using CIP_ProcessEngine::initiate;
  // The scaling initiate: the process-engine initiate, the output height, the
  // fields and the block sizes of both buffers (one line each).
  virtual bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                        uint64_t height);

 protected:
  uint64_t old_height_ = 0;
  uint64_t new_height_ = 0;
  uint64_t line_bytes_ = 0;  // (samples x bits x width + 7) / 8
  double position_ = 0;      // set and advanced by the derived engine
  double step_ = 0;          // old height / new height
  uint64_t src_lines_ = 0;   // source lines consumed
  uint64_t dst_lines_ = 0;   // output lines produced
};

}  // namespace cip
