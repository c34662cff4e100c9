// Base of the resampling scalers that can compute in fixed point: the
// three-argument engine gives fixed point to inputs of at most 8 bits.
#pragma once
#include "core/scale/source/cip_scale.h"

namespace cip {

class CIP_ScaleUsingFixedReal : public CIP_Scale {
 public:
  explicit CIP_ScaleUsingFixedReal(CIP_Manager* manager) : CIP_Scale(manager) {}
  ~CIP_ScaleUsingFixedReal() override = default;
  // The four-argument engine with use_fixed_real = (bits per sample <= 8).
  CIP_Engine* engine(CIP_Engine* input, uint64_t width, uint64_t height) override;
  virtual CIP_Engine* engine(CIP_Engine* input, uint64_t width, uint64_t height, bool use_fixed_real) = 0;
};

}  // namespace cip
