// Quadratic interpolation height engine over samples T: three source lines
// held at a time, each source line read once.
#pragma once
#include "framework/engine/cip_processengine.h"
#include "framework/utility/cip_fixedrealimpl.h"

namespace cip {

template <class T, class F>
class CIP_ScaleHeight2DEngine : public CIP_ProcessEngine {
 public:
  explicit CIP_ScaleHeight2DEngine(CIP_Manager* manager) : CIP_ProcessEngine(manager) {}
  ~CIP_ScaleHeight2DEngine() override = default;
  using CIP_ProcessEngine::initiate;
  bool terminate() override;
  bool execute() override;
  virtual bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                        uint64_t height);
  // Source lines read so far (the rest were passed over or not reached).
  uint64_t lines_read() const { return lines_read_; }

 private:
  // The window line holding source line s, reading forward to it.
  T* line(uint64_t s, const T* keep0, const T* keep1);

  uint64_t src_height_ = 0;
  uint64_t dst_height_ = 0;
  uint64_t samples_per_line_ = 0;
  uint64_t lines_taken_ = 0;  // source lines read or passed over
  uint64_t lines_read_ = 0;
  uint64_t lines_produced_ = 0;
  double position_ = 0;
  double step_ = 0;
  T* window_ = nullptr;
  T* slot_[3] = {};
  uint64_t held_[3] = {};  // source line of each slot, or all ones
};

}  // namespace cip
