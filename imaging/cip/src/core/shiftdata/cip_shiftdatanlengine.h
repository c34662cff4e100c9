// Shifts every sample by a power of two while converting it to another integer
// type; the result keeps its low bits (wraps around).
#pragma once
#include "framework/engine/cip_processengine.h"

namespace cip {

// The input the shift engines take: 8, 16 or 32-bit integer samples, no palette.
bool cip_check_shift_input(const CIP_Header& header);
// The input check, then the requested output type and shift; reports as where.
bool cip_check_shift_request(CIP_Manager* manager, const CIP_Header& src_header, const CIP_DataType* data_type,
                             uint16_t bits, int16_t shift, const char* where);

// In and Out are the six integer sample types of 8, 16 and 32 bits.
template <class In, class Out>
class CIP_ShiftDataNLEngine : public CIP_ProcessLineToLineEngine {
 public:
  explicit CIP_ShiftDataNLEngine(CIP_Manager* manager) : CIP_ProcessLineToLineEngine(manager) {}
  using CIP_ProcessLineToLineEngine::initiate;
  bool process_line(const uint8_t* input, uint8_t* output) override;
  // shift > 0 shifts left, shift < 0 right with rounding half away from zero.
  virtual bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                        const CIP_DataType* data_type, uint16_t bits, int16_t shift);

 private:
  uint16_t shift_count_ = 0;
  uint8_t shifts_left_ = 1;
  int64_t round_bias_neg_ = 0;
  uint64_t line_samples_ = 0;
};

}  // namespace cip
