#pragma once
#include <type_traits>

#include "core/scale/source/cip_scaleheightppengine.h"

namespace cip {

// PP reduction of the height: the source lines of one output line are summed,
// weighted by the part of their cell it covers, into one accumulator row.
template <class T, class R>
class CIP_ScaleHeightPPREngine : public CIP_ScaleHeightPPEngine<T, R> {
 public:
  explicit CIP_ScaleHeightPPREngine(CIP_Manager* manager) : CIP_ScaleHeightPPEngine<T, R>(manager) {}
  ~CIP_ScaleHeightPPREngine() override = default;
  using CIP_ScaleHeightPPEngine<T, R>::initiate;
  bool terminate() override;
  bool execute() override;
  bool skip() override;
  // Refuses a height above the old one (0x80800000).
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                uint64_t height) override;

 private:
  bool gather(T* out);

  // Sums of one output line: double, or raw fixed-point values.
  typedef std::conditional_t<std::is_same_v<R, double>, double, long long> Sum;
  Sum* accumulator_ = nullptr;
  double inverse_ = 0;         // 1 / step
  long long inverse_raw_ = 0;  // the same in fixed point
  bool narrow_product_ = false;  // sums x inverse_raw_ fit in 64 bits
};

extern template class CIP_ScaleHeightPPREngine<unsigned char, double>;
extern template class CIP_ScaleHeightPPREngine<unsigned char, CIP_FixedRealImpl<long long, 24>>;
extern template class CIP_ScaleHeightPPREngine<unsigned short, double>;
extern template class CIP_ScaleHeightPPREngine<unsigned short, CIP_FixedRealImpl<long long, 24>>;
extern template class CIP_ScaleHeightPPREngine<char, double>;
extern template class CIP_ScaleHeightPPREngine<char, CIP_FixedRealImpl<long long, 24>>;
extern template class CIP_ScaleHeightPPREngine<short, double>;
extern template class CIP_ScaleHeightPPREngine<short, CIP_FixedRealImpl<long long, 24>>;

}  // namespace cip
