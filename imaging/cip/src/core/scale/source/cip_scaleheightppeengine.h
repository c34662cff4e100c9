#pragma once
#include "core/scale/source/cip_scaleheightppengine.h"

namespace cip {

// PP enlargement of the height: every output line is its upper source line,
// blended with the next one where the output cell crosses a line boundary;
// the blend works in place in the output block.
template <class T, class R>
class CIP_ScaleHeightPPEEngine : public CIP_ScaleHeightPPEngine<T, R> {
 public:
  explicit CIP_ScaleHeightPPEEngine(CIP_Manager* manager) : CIP_ScaleHeightPPEngine<T, R>(manager) {}
  ~CIP_ScaleHeightPPEEngine() override = default;
  using CIP_ScaleHeightPPEngine<T, R>::initiate;
  bool terminate() override;
  bool execute() override;
  bool skip() override;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                uint64_t height) override;

 private:
  bool produce(uint8_t* block);
};

extern template class CIP_ScaleHeightPPEEngine<unsigned char, double>;
extern template class CIP_ScaleHeightPPEEngine<unsigned char, CIP_FixedRealImpl<long long, 24>>;
extern template class CIP_ScaleHeightPPEEngine<unsigned short, double>;
extern template class CIP_ScaleHeightPPEEngine<unsigned short, CIP_FixedRealImpl<long long, 24>>;
extern template class CIP_ScaleHeightPPEEngine<char, double>;
extern template class CIP_ScaleHeightPPEEngine<char, CIP_FixedRealImpl<long long, 24>>;
extern template class CIP_ScaleHeightPPEEngine<short, double>;
extern template class CIP_ScaleHeightPPEEngine<short, CIP_FixedRealImpl<long long, 24>>;

}  // namespace cip
