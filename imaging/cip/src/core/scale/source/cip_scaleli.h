// Linear-interpolation scaling of raw 8- and 16-bit integer images.
#pragma once
#include "core/scale/source/cip_scaleusingfixedreal.h"

namespace cip {

class CIP_ScaleLI : public CIP_ScaleUsingFixedReal {
 public:
  explicit CIP_ScaleLI(CIP_Manager* manager) : CIP_ScaleUsingFixedReal(manager) {}
  ~CIP_ScaleLI() override = default;
  using CIP_ScaleUsingFixedReal::engine;
  // Odd whole factors in both directions subsample; other reductions of both
  // sides take the one-pass shrink engine; else one pass per axis.
  CIP_Engine* engine(CIP_Engine* input, uint64_t width, uint64_t height, bool use_fixed_real) override;
};

}  // namespace cip
