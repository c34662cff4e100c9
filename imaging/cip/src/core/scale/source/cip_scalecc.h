// Cubic-convolution scaling (Keys' kernel, four taps) of raw 8- and 16-bit
// integer images: a width pass and a height pass, the one that shrinks first.
#pragma once
#include "core/scale/source/cip_scaleusingfixedreal.h"

namespace cip {

class CIP_ScaleCC : public CIP_ScaleUsingFixedReal {
 public:
  explicit CIP_ScaleCC(CIP_Manager* manager) : CIP_ScaleUsingFixedReal(manager) {}
  ~CIP_ScaleCC() override = default;
  using CIP_ScaleUsingFixedReal::engine;
  // a = -1.0.
  CIP_Engine* engine(CIP_Engine* input, uint64_t width, uint64_t height, bool use_fixed_real) override;
  virtual CIP_Engine* engine(CIP_Engine* input, uint64_t width, uint64_t height, bool use_fixed_real, double a);
  // Fixed point for samples of 8 or fewer bits.
  virtual CIP_Engine* engine(CIP_Engine* input, uint64_t width, uint64_t height, double a);
};

}  // namespace cip
