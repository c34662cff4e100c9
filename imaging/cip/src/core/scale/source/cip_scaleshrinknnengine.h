#pragma once
#include "framework/engine/cip_processengine.h"

namespace cip {

// Nearest-neighbour reduction of both sides: unneeded source lines are skipped
// unread. T is the copied element; the unsigned 8-bit form also takes 1-bit lines.
template <class T>
class CIP_ScaleShrinkNNEngine : public CIP_ProcessEngine {
 public:
  explicit CIP_ScaleShrinkNNEngine(CIP_Manager* manager) : CIP_ProcessEngine(manager) {}
  using CIP_ProcessEngine::initiate;
  bool terminate() override;
  bool execute() override;
  bool skip() override;
  virtual bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src, CIP_DstBuffer* dst, uint64_t width,
                        uint64_t height);

 private:
  uint64_t source_line() const;

  uint64_t* offsets_ = nullptr;  // elements of T, or source bits for 1-bit lines
  uint16_t bits_ = 0;
  uint64_t height_ = 0;
  uint64_t width_ = 0;
  uint64_t samples_ = 0;
  uint64_t dst_line_bytes_ = 0;
  uint64_t old_height_ = 0;
  double position_ = 0.0;
  double step_ = 0.0;
  uint64_t consumed_ = 0;
  uint64_t produced_ = 0;
};

extern template class CIP_ScaleShrinkNNEngine<uint8_t>;
extern template class CIP_ScaleShrinkNNEngine<int8_t>;
extern template class CIP_ScaleShrinkNNEngine<uint16_t>;
extern template class CIP_ScaleShrinkNNEngine<int16_t>;

}  // namespace cip
