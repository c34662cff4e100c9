// Cubic-convolution width engine over samples T computed in R (double or
// CIP_FixedRealImpl<long long,24>): positions and weights tabulated once.
#pragma once
#include "core/scale/source/cip_scalewidthengine.h"
#include "framework/utility/cip_fixedrealimpl.h"

namespace cip {

template <class T, class R>
class CIP_ScaleWidthCCEngine : public CIP_ScaleWidthEngine {
 public:
  // The weights as stored: double, or units of 2^-24.
  typedef std::conditional_t<std::is_same_v<R, double>, double, long long> Weight;
  // One output pixel: the sample index of its first tap in the line buffer
  // (64 bits, so lines of any length index correctly) and its four weights.
  struct Coefficients {
    uint64_t index;
    Weight w[4];
  };

  explicit CIP_ScaleWidthCCEngine(CIP_Manager* manager) : CIP_ScaleWidthEngine(manager) {}
  ~CIP_ScaleWidthCCEngine() override = default;
  using CIP_ScaleWidthEngine::initiate;
  bool terminate() override;
  bool execute() override;
  virtual bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                        uint64_t width, double a, uint16_t significant_bits);

 private:
  T* line_buffer_ = nullptr;
  Coefficients* table_ = nullptr;
  bool is_unsigned_ = false;
  T maximum_ = 0;
  T minimum_ = 0;
};

}  // namespace cip
