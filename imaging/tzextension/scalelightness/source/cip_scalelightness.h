// Lightness-preserving scaling: every output pixel is a copy of the lightest or
// the darkest source pixel of the area it covers, so thin lines survive.
#pragma once
#include "core/scale/source/cip_scale.h"

namespace cip {

class CIP_Header;

class CIP_ScaleLightness : public CIP_Scale {
 public:
  // A non-zero flag keeps the darkest pixel, zero the lightest.
  CIP_ScaleLightness(CIP_Manager* manager, uint8_t darkest) : CIP_Scale(manager), darkest_(darkest) {}
  ~CIP_ScaleLightness() override = default;
  CIP_Engine* engine(CIP_Engine* input, uint64_t width, uint64_t height) override;

 private:
  uint8_t darkest_;
};

// Raw u_integer input without a palette, 1 bit with 1 sample or 8 bits with
// any number of samples.
bool cip_scale_lightness_eligible(const CIP_Header* header);

}  // namespace cip
