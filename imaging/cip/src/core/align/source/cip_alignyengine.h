#pragma once
#include "core/align/source/cip_alignengine.h"

namespace cip {

// Copies all lines of input 0, then all of input 1, and so on.
class CIP_AlignYEngine : public CIP_AlignEngine {
 public:
  explicit CIP_AlignYEngine(CIP_Manager* manager) : CIP_AlignEngine(manager) {}
  using CIP_AlignEngine::initiate;
  bool initiate(const CIP_Vector<const CIP_Header*>& src_headers, const CIP_Vector<CIP_SrcBuffer*>& src_buffers,
                CIP_DstBuffer* dst_buffer) override;
  bool execute() override;

 private:
  uint32_t current_input_ = 0;
  uint64_t lines_of_current_ = 0;
  uint64_t lines_done_ = 0;
};

}  // namespace cip
