// Linear-interpolation height engine over samples T computed in R (double or
// CIP_FixedRealImpl<long long,24>); reads through a three-line window.
#pragma once
#include "core/scale/source/cip_scaleheightengine.h"
#include "framework/utility/cip_fixedrealimpl.h"

namespace cip {

// A pointer member needs no more than this declaration; the source file includes the ring buffer.
class CIP_RingBufferOutlineCopy;

// Each output line takes one call of execute or skip, in order, after a successful initiate.
template <class T, class R>
class CIP_ScaleHeightLIEngine : public CIP_ScaleHeightEngine {
 public:
  explicit CIP_ScaleHeightLIEngine(CIP_Manager* manager) : CIP_ScaleHeightEngine(manager) {}
  ~CIP_ScaleHeightLIEngine() override = default;
  using CIP_ScaleHeightEngine::initiate;
  bool terminate() override;
  bool execute() override;
  bool skip() override;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                uint64_t height) override;

 private:
  // Created through the manager in initiate and destroyed in terminate; null outside that span.
  CIP_RingBufferOutlineCopy* ring_buffer_ = nullptr;
  uint64_t line_values_ = 0;  // samples per pixel x width
  // Taken from the header's data type; picks the signed or unsigned blend.
  bool is_unsigned_ = false;
};

// These match the instantiations in the source file one for one, so including code links to them;
// a new pair of types has to be added in both places.
extern template class CIP_ScaleHeightLIEngine<unsigned char, double>;
extern template class CIP_ScaleHeightLIEngine<unsigned char, CIP_FixedRealImpl<long long, 24>>;
extern template class CIP_ScaleHeightLIEngine<unsigned short, double>;
extern template class CIP_ScaleHeightLIEngine<unsigned short, CIP_FixedRealImpl<long long, 24>>;
extern template class CIP_ScaleHeightLIEngine<char, double>;
extern template class CIP_ScaleHeightLIEngine<char, CIP_FixedRealImpl<long long, 24>>;
extern template class CIP_ScaleHeightLIEngine<short, double>;
extern template class CIP_ScaleHeightLIEngine<short, CIP_FixedRealImpl<long long, 24>>;

}  // namespace cip
