// One-channel unsigned samples to 1 bit: set where the sample exceeds the threshold.
#pragma once
#include "framework/engine/cip_processengine.h"

namespace cip {

class CIP_ConvertGrayTo1BitEngine : public CIP_ProcessLineToLineEngine {
 public:
  explicit CIP_ConvertGrayTo1BitEngine(CIP_Manager* manager) : CIP_ProcessLineToLineEngine(manager) {}
  using CIP_ProcessLineToLineEngine::initiate;
  bool process_line(const uint8_t* input, uint8_t* output) override;
  virtual bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                        uint64_t threshold, bool invert);

 private:
  template <class T>
  void threshold_line(const uint8_t* input, uint8_t* output) const;

  uint64_t threshold_ = 0;
  bool invert_ = false;
  uint64_t width_ = 0;
  uint16_t source_bits_ = 0;
};

}  // namespace cip
