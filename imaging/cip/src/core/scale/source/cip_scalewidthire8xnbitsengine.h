/*
 * Declares the line engine that enlarges by pixel repetition: initiate() fills the three counts,
 * and process_line() reads them for each line, so it has to run after a successful initiate().
 */
#pragma once
#include "framework/engine/cip_processengine.h"

namespace cip {

// Repeats every pixel of a line factor times; T is the sample type.
template <class T>
class CIP_ScaleWidthIRE8xNBitsEngine : public CIP_ProcessLineToLineWSEngine {
 public:
  explicit CIP_ScaleWidthIRE8xNBitsEngine(CIP_Manager* manager) : CIP_ProcessLineToLineWSEngine(manager) {}
  using CIP_ProcessLineToLineWSEngine::initiate;
  bool process_line(const uint8_t* input, uint8_t* output) override;
  virtual bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src, CIP_DstBuffer* dst, uint64_t factor);

 private:
  uint64_t factor_ = 0;
  // In pixels, not samples; process_line() steps through the input by samples_ for each one.
  uint64_t old_width_ = 0;
  uint64_t samples_ = 0;
};

// Keeps including units from instantiating these types themselves.
extern template class CIP_ScaleWidthIRE8xNBitsEngine<int8_t>;
extern template class CIP_ScaleWidthIRE8xNBitsEngine<uint8_t>;
extern template class CIP_ScaleWidthIRE8xNBitsEngine<int16_t>;
extern template class CIP_ScaleWidthIRE8xNBitsEngine<uint16_t>;

}  // namespace cip
