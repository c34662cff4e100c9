// Linear-interpolation width engine over samples T computed in R (double or
// CIP_FixedRealImpl<long long,24>).
#pragma once
#include "core/scale/source/cip_scalewidthengine.h"
#include "framework/utility/cip_fixedrealimpl.h"

namespace cip {

template <class T, class R>
class CIP_ScaleWidthLIEngine : public CIP_ScaleWidthEngine {
 public:
  explicit CIP_ScaleWidthLIEngine(CIP_Manager* manager) : CIP_ScaleWidthEngine(manager) {}
  ~CIP_ScaleWidthLIEngine() override = default;
  using CIP_ScaleWidthEngine::initiate;
  bool terminate() override;
  bool execute() override;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                uint64_t width) override;

 private:
  T* line_buffer_ = nullptr;  // border pixel, source line, border pixel
  R* positions_ = nullptr;    // per output pixel: left neighbour's index + right weight
  bool is_unsigned_ = false;
  // 8-bit unsigned fixed point, one sample: the same positions for the
  // vector kernel, over the leading columns whose reads stay in the line.
  uint32_t* weight_ = nullptr;
  uint32_t* group_base_ = nullptr;
  uint8_t* group_masks_ = nullptr;
  uint64_t vector_groups_ = 0;
};

extern template class CIP_ScaleWidthLIEngine<unsigned char, double>;
extern template class CIP_ScaleWidthLIEngine<unsigned char, CIP_FixedRealImpl<long long, 24>>;
extern template class CIP_ScaleWidthLIEngine<unsigned short, double>;
extern template class CIP_ScaleWidthLIEngine<unsigned short, CIP_FixedRealImpl<long long, 24>>;
extern template class CIP_ScaleWidthLIEngine<char, double>;
extern template class CIP_ScaleWidthLIEngine<char, CIP_FixedRealImpl<long long, 24>>;
extern template class CIP_ScaleWidthLIEngine<short, double>;
extern template class CIP_ScaleWidthLIEngine<short, CIP_FixedRealImpl<long long, 24>>;

}  // namespace cip
