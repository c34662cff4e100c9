// Bilinear reduction of both sides in one pass over the source, through a
// two-line window; samples T computed in R (double or
// CIP_FixedRealImpl<long long,24>).
#pragma once
#include "framework/engine/cip_processengine.h"
#include "framework/utility/cip_fixedrealimpl.h"

namespace cip {

class CIP_RingBufferOutlineCopy;

template <class T, class R>
class CIP_ScaleShrinkLIEngine : public CIP_ProcessEngine {
 public:
  explicit CIP_ScaleShrinkLIEngine(CIP_Manager* manager) : CIP_ProcessEngine(manager) {}
  ~CIP_ScaleShrinkLIEngine() override = default;
  using CIP_ProcessEngine::initiate;
  bool terminate() override;
  bool execute() override;
  bool skip() override;
  virtual bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                        uint64_t width, uint64_t height);

 private:
  CIP_RingBufferOutlineCopy* ring_buffer_ = nullptr;
  uint64_t* offsets_ = nullptr;  // per output column: first sample of the left neighbour
  R* fractions_ = nullptr;       // per output column: weight of the right neighbour
  uint64_t new_height_ = 0;
  uint64_t new_width_ = 0;
  uint64_t samples_per_pixel_ = 0;
  uint64_t dst_line_bytes_ = 0;
  double position_ = 0;
  double step_y_ = 0;
  double step_x_ = 0;
  uint64_t src_lines_ = 0;  // window moves after the first
  uint64_t dst_lines_ = 0;
  bool is_unsigned_ = false;
  // 8-bit unsigned fixed point, one sample: offsets and raw fractions for the
  // vector kernel, over the leading columns whose reads stay in the line.
  uint32_t* fractions32_ = nullptr;
  uint32_t* group_base_ = nullptr;
  uint8_t* group_masks_ = nullptr;
  uint64_t vector_groups_ = 0;
  // The same, not an exact even reduction: each source line is blended across
  // once, where it lies in the source buffer, into one of two kept lines.
  bool lines_across_ = false;
  uint32_t* across_[2] = {nullptr, nullptr};
  uint64_t across_row_[2] = {UINT64_MAX, UINT64_MAX};
  uint64_t next_row_ = 0;  // the next source line to read
  uint64_t src_height_ = 0;
  uint64_t src_line_bytes_ = 0;
  const uint32_t* line_across(uint64_t row, const uint32_t* keep);
};

extern template class CIP_ScaleShrinkLIEngine<unsigned char, double>;
extern template class CIP_ScaleShrinkLIEngine<unsigned char, CIP_FixedRealImpl<long long, 24>>;
extern template class CIP_ScaleShrinkLIEngine<unsigned short, double>;
extern template class CIP_ScaleShrinkLIEngine<unsigned short, CIP_FixedRealImpl<long long, 24>>;
extern template class CIP_ScaleShrinkLIEngine<char, double>;
extern template class CIP_ScaleShrinkLIEngine<char, CIP_FixedRealImpl<long long, 24>>;
extern template class CIP_ScaleShrinkLIEngine<short, double>;
extern template class CIP_ScaleShrinkLIEngine<short, CIP_FixedRealImpl<long long, 24>>;

}  // namespace cip
