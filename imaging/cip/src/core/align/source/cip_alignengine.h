#pragma once
#include "framework/engine/cip_nbuffersinputengine.h"

namespace cip {

// Checks shared by every join engine: raw inputs of one sample format.
class CIP_AlignEngine : public CIP_MultiInputProcessEngine {
 public:
  explicit CIP_AlignEngine(CIP_Manager* manager) : CIP_MultiInputProcessEngine(manager) {}
  using CIP_MultiInputProcessEngine::initiate;
  bool initiate(const CIP_Vector<const CIP_Header*>& src_headers, const CIP_Vector<CIP_SrcBuffer*>& src_buffers,
                CIP_DstBuffer* dst_buffer) override;

 protected:
  const CIP_Header* input_header(size_t index) const { return CIP_NBuffersInputEngine::header(index); }
  CIP_SrcBuffer* input(size_t index) const { return CIP_NBuffersInputEngine::src_buffer(index); }
};

// Takes a reader and the header of every input, in order. On failure the
// readers already taken are destroyed and false answered; the caller reports.
bool cip_align_collect(const CIP_Vector<CIP_Engine*>& inputs, CIP_Vector<CIP_SrcBuffer*>& src_buffers,
                       CIP_Vector<const CIP_Header*>& src_headers);

}  // namespace cip
