#pragma once
#include "core/scale/source/cip_scalewidthppengine.h"

namespace cip {

// PP enlargement of the width: every output pixel is its left source pixel,
// blended with the next one where the output cell crosses a pixel boundary.
template <class T, class R>
class CIP_ScaleWidthPPEEngine : public CIP_ScaleWidthPPEngine<T, R> {
 public:
  explicit CIP_ScaleWidthPPEEngine(CIP_Manager* manager) : CIP_ScaleWidthPPEngine<T, R>(manager) {}
  ~CIP_ScaleWidthPPEEngine() override = default;
  using CIP_ScaleWidthPPEngine<T, R>::initiate;
  bool terminate() override;
  bool execute() override;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                uint64_t width) override;

 private:
  uint64_t* offsets_ = nullptr;  // first sample of the left source pixel, per output pixel
  R* weights_ = nullptr;         // share of the left source pixel; 1 copies it
};

extern template class CIP_ScaleWidthPPEEngine<unsigned char, double>;
extern template class CIP_ScaleWidthPPEEngine<unsigned char, CIP_FixedRealImpl<long long, 24>>;
extern template class CIP_ScaleWidthPPEEngine<unsigned short, double>;
extern template class CIP_ScaleWidthPPEEngine<unsigned short, CIP_FixedRealImpl<long long, 24>>;
extern template class CIP_ScaleWidthPPEEngine<char, double>;
extern template class CIP_ScaleWidthPPEEngine<char, CIP_FixedRealImpl<long long, 24>>;
extern template class CIP_ScaleWidthPPEEngine<short, double>;
extern template class CIP_ScaleWidthPPEEngine<short, CIP_FixedRealImpl<long long, 24>>;

}  // namespace cip
