#pragma once
#include "core/scale/source/cip_scaleheightengine.h"
#include "framework/utility/cip_fixedrealimpl.h"

namespace cip {

class CIP_RingBufferOutlineCopy;

// Common part of the PP height engines over samples T computed in R (double
// or CIP_FixedRealImpl<long long,24>): source lines come through a one-line
// ring buffer that holds the line read last.
template <class T, class R>
class CIP_ScaleHeightPPEngine : public CIP_ScaleHeightEngine {
 public:
  explicit CIP_ScaleHeightPPEngine(CIP_Manager* manager) : CIP_ScaleHeightEngine(manager) {}
  ~CIP_ScaleHeightPPEngine() override = default;
  using CIP_ScaleHeightEngine::initiate;
  // Destroys the ring buffer, then the process engine's terminate.
  bool terminate() override;
  // The scaling base, the raw 8- or 16-bit integer test, line_values, the ring
  // buffer, the ratio and is_unsigned.
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                uint64_t height) override;

 protected:
  CIP_RingBufferOutlineCopy* ring_buffer_ = nullptr;
  uint64_t line_values_ = 0;  // samples per pixel x width
  bool is_unsigned_ = false;
};

extern template class CIP_ScaleHeightPPEngine<unsigned char, double>;
extern template class CIP_ScaleHeightPPEngine<unsigned char, CIP_FixedRealImpl<long long, 24>>;
extern template class CIP_ScaleHeightPPEngine<unsigned short, double>;
extern template class CIP_ScaleHeightPPEngine<unsigned short, CIP_FixedRealImpl<long long, 24>>;
extern template class CIP_ScaleHeightPPEngine<char, double>;
extern template class CIP_ScaleHeightPPEngine<char, CIP_FixedRealImpl<long long, 24>>;
extern template class CIP_ScaleHeightPPEngine<short, double>;
extern template class CIP_ScaleHeightPPEngine<short, CIP_FixedRealImpl<long long, 24>>;

}  // namespace cip
