#pragma once
#include "core/operation/cip_pixeloperator.h"
#include "framework/engine/cip_processengine.h"

namespace cip {

// Applies OPBin with one constant to every sample of a line of T.
template <class OPBin, class T>
class CIP_OpConstEngine : public CIP_ProcessLineToLineEngine {
 public:
  explicit CIP_OpConstEngine(CIP_Manager* manager) : CIP_ProcessLineToLineEngine(manager) {}
  using CIP_ProcessLineToLineEngine::initiate;
  bool process_line(const uint8_t* input, uint8_t* output) override;
  virtual bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                        uint32_t constant);

 private:
  T constant_ = 0;
  uint64_t samples_ = 0;
};

}  // namespace cip
