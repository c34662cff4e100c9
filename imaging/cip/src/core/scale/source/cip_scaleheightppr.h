#pragma once
#include "core/scale/source/cip_scaleheightpp.h"

namespace cip {

// Builds the PP reduction engine of the height; use_fixed_real picks the
// fixed-point arithmetic.
class CIP_ScaleHeightPPR : public CIP_ScaleHeightPP {
 public:
  explicit CIP_ScaleHeightPPR(CIP_Manager* manager) : CIP_ScaleHeightPP(manager) {}
  ~CIP_ScaleHeightPPR() override = default;
  CIP_Engine* engine(CIP_Engine* input, uint64_t height, bool use_fixed_real) override;
};

}  // namespace cip
