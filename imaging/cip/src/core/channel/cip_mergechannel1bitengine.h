#pragma once
#include "core/channel/cip_mergechannelengine.h"

namespace cip {

// Interleaves one-channel 1-bit inputs: output bit x * n + k is bit x of input k.
class CIP_MergeChannel1bitEngine : public CIP_MergeChannelEngine {
 public:
  explicit CIP_MergeChannel1bitEngine(CIP_Manager* manager) : CIP_MergeChannelEngine(manager), lines_table_(manager) {}
  using CIP_MergeChannelEngine::initiate;
  bool initiate(const CIP_Vector<const CIP_Header*>& src_headers, const CIP_Vector<CIP_SrcBuffer*>& src_buffers,
                CIP_DstBuffer* dst_buffer, const CIP_ColorType* color_type) override;
  bool execute() override;

 private:
  CIP_Vector<const unsigned char*> lines_table_;
};

}  // namespace cip
