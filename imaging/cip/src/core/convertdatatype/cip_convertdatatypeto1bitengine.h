// Samples of type Src to 1 bit: a bit is set where value * scale + offset >= 0.5.
#pragma once
#include "framework/engine/cip_processengine.h"

namespace cip {

class CIP_DataType;

template <class Src>
class CIP_ConvertDataTypeTo1bitEngine : public CIP_ProcessLineToLineWSEngine {
 public:
  explicit CIP_ConvertDataTypeTo1bitEngine(CIP_Manager* manager) : CIP_ProcessLineToLineWSEngine(manager) {}
  using CIP_ProcessLineToLineWSEngine::initiate;
  bool process_line(const uint8_t* input, uint8_t* output) override;
  virtual bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                        const CIP_DataType* type, double scale, double offset);

 private:
  double scale_ = 0.0;
  double threshold_ = 0.0;
  uint64_t whole_groups_ = 0;
  uint8_t remaining_ = 0;
};

}  // namespace cip
