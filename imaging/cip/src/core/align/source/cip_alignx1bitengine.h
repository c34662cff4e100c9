#pragma once
#include "core/align/source/cip_alignxengine.h"

namespace cip {

// Joins 1-bit lines at bit precision, with no gap between inputs.
class CIP_AlignX1BitEngine : public CIP_AlignXEngine {
 public:
  explicit CIP_AlignX1BitEngine(CIP_Manager* manager) : CIP_AlignXEngine(manager) {}
  using CIP_AlignXEngine::initiate;
  bool initiate(const CIP_Vector<const CIP_Header*>& src_headers, const CIP_Vector<CIP_SrcBuffer*>& src_buffers,
                CIP_DstBuffer* dst_buffer) override;
  bool execute() override;
};

}  // namespace cip
