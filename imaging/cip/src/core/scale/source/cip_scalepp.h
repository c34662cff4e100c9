#pragma once
#include "core/scale/source/cip_scaleusingfixedreal.h"

namespace cip {

// PP (pixel-area proportion) scaling in two one-axis passes; a shrinking
// height goes first.
class CIP_ScalePP : public CIP_ScaleUsingFixedReal {
 public:
  explicit CIP_ScalePP(CIP_Manager* manager) : CIP_ScaleUsingFixedReal(manager) {}
  ~CIP_ScalePP() override = default;
  using CIP_ScaleUsingFixedReal::engine;
  CIP_Engine* engine(CIP_Engine* input, uint64_t width, uint64_t height, bool use_fixed_real) override;
};

}  // namespace cip
