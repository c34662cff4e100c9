#pragma once
#include "framework/container/cip_vector.h"
#include "framework/engine/cip_processengine.h"

namespace cip {

// AND reduction of the width of a raw 1-bit u_integer line: output pixel k is
// set only when every source pixel of its cell b(k) .. b(k + 1) - 1 is set.
class CIP_ScaleWidthANDEngine : public CIP_ProcessEngine {
 public:
  explicit CIP_ScaleWidthANDEngine(CIP_Manager* manager) : CIP_ProcessEngine(manager), bounds_(manager) {}
  using CIP_ProcessEngine::initiate;
  bool execute() override;
  virtual bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                        uint64_t width);

 private:
  uint64_t lines_produced_ = 0;
  uint64_t lines_to_produce_ = 0;
  CIP_Vector<uint64_t> bounds_;  // b(0) .. b(new width)
};

}  // namespace cip
