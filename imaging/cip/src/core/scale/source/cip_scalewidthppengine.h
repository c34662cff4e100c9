#pragma once
#include "core/scale/source/cip_scalewidthengine.h"
#include "framework/utility/cip_fixedrealimpl.h"

namespace cip {

// Common part of the PP width engines over samples T computed in R (double or
// CIP_FixedRealImpl<long long,24>).
template <class T, class R>
class CIP_ScaleWidthPPEngine : public CIP_ScaleWidthEngine {
 public:
  explicit CIP_ScaleWidthPPEngine(CIP_Manager* manager) : CIP_ScaleWidthEngine(manager) {}
  ~CIP_ScaleWidthPPEngine() override = default;
  using CIP_ScaleWidthEngine::initiate;
  // The scaling base, the raw 8- or 16-bit integer test, ratio and is_unsigned.
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                uint64_t width) override;

 protected:
  double ratio_ = 0;  // old width / new width
  bool is_unsigned_ = false;
};

extern template class CIP_ScaleWidthPPEngine<unsigned char, double>;
extern template class CIP_ScaleWidthPPEngine<unsigned char, CIP_FixedRealImpl<long long, 24>>;
extern template class CIP_ScaleWidthPPEngine<unsigned short, double>;
extern template class CIP_ScaleWidthPPEngine<unsigned short, CIP_FixedRealImpl<long long, 24>>;
extern template class CIP_ScaleWidthPPEngine<char, double>;
extern template class CIP_ScaleWidthPPEngine<char, CIP_FixedRealImpl<long long, 24>>;
extern template class CIP_ScaleWidthPPEngine<short, double>;
extern template class CIP_ScaleWidthPPEngine<short, CIP_FixedRealImpl<long long, 24>>;

}  // namespace cip
