#pragma once
#include "framework/engine/cip_processengine.h"

namespace cip {

// Keeps one pixel in every x factor of a line and one line in every y factor,
// starting at the phases. T is the sample type.
template <class T>
class CIP_ScaleSSEngine : public CIP_ProcessEngine {
 public:
  explicit CIP_ScaleSSEngine(CIP_Manager* manager) : CIP_ProcessEngine(manager) {}
  using CIP_ProcessEngine::initiate;
  bool execute() override;
  bool skip() override;
  virtual bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src, CIP_DstBuffer* dst, uint64_t x_factor,
                        uint64_t y_factor, uint64_t x_phase, uint64_t y_phase);

 private:
  uint64_t height_ = 0;
  uint64_t width_ = 0;
  uint64_t x_factor_ = 0;
  uint64_t y_factor_ = 0;
  uint64_t x_phase_ = 0;
  uint64_t y_phase_ = 0;
  uint64_t consumed_ = 0;
  uint64_t produced_ = 0;
  uint64_t old_height_ = 0;
  uint16_t samples_ = 0;
};

extern template class CIP_ScaleSSEngine<uint8_t>;
extern template class CIP_ScaleSSEngine<uint16_t>;
extern template class CIP_ScaleSSEngine<uint32_t>;
extern template class CIP_ScaleSSEngine<int8_t>;
extern template class CIP_ScaleSSEngine<int16_t>;
extern template class CIP_ScaleSSEngine<int32_t>;
extern template class CIP_ScaleSSEngine<float>;
extern template class CIP_ScaleSSEngine<double>;

}  // namespace cip
