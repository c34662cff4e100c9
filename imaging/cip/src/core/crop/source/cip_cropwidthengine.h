/*
 * Holds the column window that initiate clips and converts to bytes, for derived engines to use in
 * process_line.
 */
#pragma once
#include "framework/engine/cip_processengine.h"

namespace cip {

// The column window shared by the width crop engines.
class CIP_CropWidthEngine : public CIP_ProcessLineToLineEngine {
 public:
  explicit CIP_CropWidthEngine(CIP_Manager* manager) : CIP_ProcessLineToLineEngine(manager) {}
  using CIP_ProcessLineToLineEngine::initiate;
  virtual bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src, CIP_DstBuffer* dst, uint64_t x,
                        uint64_t width);

 protected:
  uint64_t x_ = 0;
  uint64_t width_ = 0;
  uint64_t dst_line_bytes_ = 0;
  // Rounded down to a whole byte: x = 13 with one 1-bit sample gives 1.
  uint64_t src_offset_ = 0;
};

}  // namespace cip
