#pragma once
#include "framework/engine/cip_processengine.h"

namespace cip {

// Common part of the palette expanders: keeps a copy of the input's palette
// extended to the whole index range, so a line is plain table reads.
class CIP_ApplyPaletteEngine : public CIP_ProcessLineToLineEngine {
 public:
  explicit CIP_ApplyPaletteEngine(CIP_Manager* manager) : CIP_ProcessLineToLineEngine(manager), palette_(manager) {}
  using CIP_ProcessLineToLineEngine::initiate;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer) override;

 protected:
  CIP_Header::CIP_Palette palette_;
  uint16_t channels_ = 0;
};

}  // namespace cip
