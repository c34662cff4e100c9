#pragma once
#include "core/scale/source/cip_scalewidthppengine.h"

namespace cip {

// PP reduction of the width: every output pixel is the mean of the source
// pixels its cell covers, the two cut at its ends weighted by the part covered.
template <class T, class R>
class CIP_ScaleWidthPPREngine : public CIP_ScaleWidthPPEngine<T, R> {
 public:
  explicit CIP_ScaleWidthPPREngine(CIP_Manager* manager) : CIP_ScaleWidthPPEngine<T, R>(manager) {}
  ~CIP_ScaleWidthPPREngine() override = default;
  using CIP_ScaleWidthPPEngine<T, R>::initiate;
  bool terminate() override;
  bool execute() override;
  // Refuses a width that is not below the old one (0x80800000).
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                uint64_t width) override;

 private:
  // offsets[i], i < new width: first sample of the first source pixel of
  // output pixel i; offsets[new width]: first sample of the last source pixel.
  uint64_t* offsets_ = nullptr;
  // Pairs (first, last): weights of the source pixels at offsets[i] and
  // offsets[i + 1]; the pixels between weigh 1.
  R* edge_weights_ = nullptr;
  bool normalise_in_double_ = false;
  bool narrow_product_ = false;  // sums x inverse_raw_ fit in 64 bits
  double inverse_ = 0;        // 1 / ratio
  long long inverse_raw_ = 0;  // the same in fixed point
};

extern template class CIP_ScaleWidthPPREngine<unsigned char, double>;
extern template class CIP_ScaleWidthPPREngine<unsigned char, CIP_FixedRealImpl<long long, 24>>;
extern template class CIP_ScaleWidthPPREngine<unsigned short, double>;
extern template class CIP_ScaleWidthPPREngine<unsigned short, CIP_FixedRealImpl<long long, 24>>;
extern template class CIP_ScaleWidthPPREngine<char, double>;
extern template class CIP_ScaleWidthPPREngine<char, CIP_FixedRealImpl<long long, 24>>;
extern template class CIP_ScaleWidthPPREngine<short, double>;
extern template class CIP_ScaleWidthPPREngine<short, CIP_FixedRealImpl<long long, 24>>;

}  // namespace cip
