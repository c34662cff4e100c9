#pragma once
#include "framework/engine/cip_processengine.h"

namespace cip {

// Repeats every bit of a 1-bit line factor times, a whole source byte per table copy.
class CIP_ScaleWidthIRE1BitEngine : public CIP_ProcessEngine {
 public:
  explicit CIP_ScaleWidthIRE1BitEngine(CIP_Manager* manager) : CIP_ProcessEngine(manager) {}
  using CIP_ProcessEngine::initiate;
  bool terminate() override;
  bool execute() override;
  bool skip() override;
  virtual bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src, CIP_DstBuffer* dst, uint64_t factor);

 private:
  uint64_t factor_ = 0;
  uint64_t old_width_ = 0;
  uint64_t src_line_bytes_ = 0;
  uint64_t dst_line_bytes_ = 0;
  uint8_t* table_ = nullptr;  // 256 entries of factor bytes
};

}  // namespace cip
