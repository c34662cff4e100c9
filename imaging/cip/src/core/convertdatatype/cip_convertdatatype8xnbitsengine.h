// value * scale + offset from samples of type Src into samples of type Dst.
#pragma once
#include "framework/engine/cip_processengine.h"

namespace cip {

class CIP_DataType;

template <class Src, class Dst>
class CIP_ConvertDataType8xNbitsEngine : public CIP_ProcessLineToLineWSEngine {
 public:
  explicit CIP_ConvertDataType8xNbitsEngine(CIP_Manager* manager) : CIP_ProcessLineToLineWSEngine(manager) {}
  using CIP_ProcessLineToLineWSEngine::initiate;
  bool process_line(const uint8_t* input, uint8_t* output) override;
  virtual bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                        const CIP_DataType* type, uint16_t bits, double scale, double offset);

 private:
  double scale_ = 0.0;
  double offset_ = 0.0;
  uint64_t samples_ = 0;
};

}  // namespace cip
