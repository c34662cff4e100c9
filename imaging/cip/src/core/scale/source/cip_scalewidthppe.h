#pragma once
#include "core/scale/source/cip_scalewidthpp.h"

namespace cip {

// Builds the PP enlargement engine of the width; use_fixed_real picks the
// fixed-point arithmetic.
class CIP_ScaleWidthPPE : public CIP_ScaleWidthPP {
 public:
  explicit CIP_ScaleWidthPPE(CIP_Manager* manager) : CIP_ScaleWidthPP(manager) {}
  ~CIP_ScaleWidthPPE() override = default;
  CIP_Engine* engine(CIP_Engine* input, uint64_t width, bool use_fixed_real) override;
};

}  // namespace cip
