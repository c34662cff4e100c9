#pragma once
#include "core/scale/source/cip_scalewidthengine.h"

namespace cip {

// Integer area reduction of the width: every output pixel is the mean of
// factor source pixels, halves rounded upward. T is the sample type, A the
// accumulator (signed for signed samples).
template <class T, class A>
class CIP_ScaleWidthIAREngine : public CIP_ScaleWidthEngine {
 public:
  explicit CIP_ScaleWidthIAREngine(CIP_Manager* manager) : CIP_ScaleWidthEngine(manager) {}
  ~CIP_ScaleWidthIAREngine() override = default;
  using CIP_ScaleWidthEngine::initiate;
  bool execute() override;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                uint64_t width) override;

 private:
  uint64_t factor_ = 0;  // source pixels per output pixel
  uint64_t shift_ = 0;   // log2 of factor when it is a power of two above 1, else 0
};

extern template class CIP_ScaleWidthIAREngine<char, long long>;
extern template class CIP_ScaleWidthIAREngine<unsigned char, unsigned long long>;
extern template class CIP_ScaleWidthIAREngine<short, long long>;
extern template class CIP_ScaleWidthIAREngine<unsigned short, unsigned long long>;

}  // namespace cip
