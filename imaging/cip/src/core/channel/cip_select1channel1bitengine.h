#pragma once
#include "framework/engine/cip_processengine.h"

namespace cip {

// Keeps one channel of packed 1-bit samples: output bit x is source bit
// x * samples + channel.
class CIP_Select1Channel1bitEngine : public CIP_ProcessEngine {
 public:
  explicit CIP_Select1Channel1bitEngine(CIP_Manager* manager) : CIP_ProcessEngine(manager) {}
  using CIP_ProcessEngine::initiate;
  bool execute() override;
  virtual bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                        uint16_t channel, const CIP_ColorType* color_type);

 private:
  void select_line(const uint8_t* in, uint8_t* out) const;

  uint16_t samples_ = 0;
  uint16_t channel_ = 0;
  uint64_t src_bits_ = 0;
  uint64_t dst_line_bytes_ = 0;
};

}  // namespace cip
