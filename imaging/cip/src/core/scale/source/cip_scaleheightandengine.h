#pragma once
#include "framework/engine/cip_processengine.h"

namespace cip {

// AND reduction of the height of a raw 1-bit u_integer image: the lines of a
// cell are ANDed into the output line as they come, byte by byte.
class CIP_ScaleHeightANDEngine : public CIP_ProcessEngine {
 public:
  explicit CIP_ScaleHeightANDEngine(CIP_Manager* manager) : CIP_ProcessEngine(manager) {}
  using CIP_ProcessEngine::initiate;
  bool execute() override;
  virtual bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                        uint64_t height);

 private:
  bool combine(uint8_t* out, uint64_t bytes);

  uint64_t src_lines_ = 0;  // source lines consumed
  uint64_t dst_lines_ = 0;  // output lines produced
  double step_ = 0;         // old height / new height
  double position_ = 0;
  uint64_t new_height_ = 0;
  uint64_t old_height_ = 0;  // the end of the last cell
};

}  // namespace cip
