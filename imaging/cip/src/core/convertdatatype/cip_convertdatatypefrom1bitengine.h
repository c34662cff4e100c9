// 1-bit samples to samples of type Dst: one value for set bits, one for clear bits.
#pragma once
#include "framework/engine/cip_processengine.h"

namespace cip {

class CIP_DataType;

template <class Dst>
class CIP_ConvertDataTypeFrom1bitEngine : public CIP_ProcessLineToLineWSEngine {
 public:
  explicit CIP_ConvertDataTypeFrom1bitEngine(CIP_Manager* manager) : CIP_ProcessLineToLineWSEngine(manager) {}
  using CIP_ProcessLineToLineWSEngine::initiate;
  bool process_line(const uint8_t* input, uint8_t* output) override;
  virtual bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                        const CIP_DataType* type, uint16_t bits, double scale, double offset);

 private:
  Dst one_ = Dst();
  Dst zero_ = Dst();
  uint64_t whole_bytes_ = 0;
  uint8_t remaining_ = 0;
};

}  // namespace cip
