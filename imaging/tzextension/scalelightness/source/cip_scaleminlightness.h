// Lightness-preserving scaling that keeps the darkest source pixel of each
// output area.
#pragma once
#include "core/scale/source/cip_scale.h"

namespace cip {

class CIP_ScaleMinLightness : public CIP_Scale {
 public:
  explicit CIP_ScaleMinLightness(CIP_Manager* manager) : CIP_Scale(manager) {}
  ~CIP_ScaleMinLightness() override = default;
  CIP_Engine* engine(CIP_Engine* input, uint64_t width, uint64_t height) override;
};

}  // namespace cip
