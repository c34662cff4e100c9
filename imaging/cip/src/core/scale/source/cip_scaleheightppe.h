#pragma once
#include "core/scale/source/cip_scaleheightpp.h"

namespace cip {

// Builds the PP enlargement engine of the height; use_fixed_real picks the
// fixed-point arithmetic.
class CIP_ScaleHeightPPE : public CIP_ScaleHeightPP {
 public:
  explicit CIP_ScaleHeightPPE(CIP_Manager* manager) : CIP_ScaleHeightPP(manager) {}
  ~CIP_ScaleHeightPPE() override = default;
  CIP_Engine* engine(CIP_Engine* input, uint64_t height, bool use_fixed_real) override;
};

}  // namespace cip
