// Cubic-convolution height engine over samples T computed in R, reading
// through a five-line window; weights are computed once per output line.
#pragma once
#include "core/scale/source/cip_scaleheightengine.h"
#include "framework/utility/cip_fixedrealimpl.h"

namespace cip {

class CIP_RingBufferOutlineCopy;

template <class T, class R>
class CIP_ScaleHeightCCEngine : public CIP_ScaleHeightEngine {
 public:
  explicit CIP_ScaleHeightCCEngine(CIP_Manager* manager) : CIP_ScaleHeightEngine(manager) {}
  ~CIP_ScaleHeightCCEngine() override = default;
  using CIP_ScaleHeightEngine::initiate;
  bool terminate() override;
  bool execute() override;
  bool skip() override;
  virtual bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                        uint64_t height, double a, uint16_t significant_bits);

 private:
  CIP_RingBufferOutlineCopy* window_ = nullptr;
  uint64_t line_values_ = 0;
  bool is_unsigned_ = false;
  double a_ = -1.0;
  T maximum_ = 0;
  T minimum_ = 0;
};

}  // namespace cip
