// Shifts every sample by a power of two while converting it to another integer
// type; the result is limited to the range of the output type.
#pragma once
#include "framework/engine/cip_processengine.h"

namespace cip {

// How the input's sign meets the output's, as the creators pass it.
enum : uint8_t {
  CIP_SHIFT_UNSIGNED_INPUT = 0,
  CIP_SHIFT_SIGNED_TO_UNSIGNED = 1,
  CIP_SHIFT_SIGNED_TO_SIGNED = 2,
};

template <class In, class Out>
class CIP_ShiftDataWLEngine : public CIP_ProcessLineToLineEngine {
 public:
  explicit CIP_ShiftDataWLEngine(CIP_Manager* manager) : CIP_ProcessLineToLineEngine(manager) {}
  using CIP_ProcessLineToLineEngine::initiate;
  bool process_line(const uint8_t* input, uint8_t* output) override;
  virtual bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                        const CIP_DataType* data_type, uint16_t bits, int16_t shift, uint8_t sign_mode);

 private:
  uint16_t shift_count_ = 0;
  uint8_t shifts_left_ = 1;
  uint32_t mode_ = 0;
  uint32_t round_bias_pos_ = 0;
  int32_t round_bias_neg_ = 0;
  uint32_t max_value_ = 0;
  int32_t min_value_ = 0;
  uint32_t overflow_mask_ = 0x80000000u;
  uint64_t line_samples_ = 0;
};

}  // namespace cip
