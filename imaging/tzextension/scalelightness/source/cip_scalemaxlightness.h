// Lightness-preserving scaling that keeps the lightest source pixel of each
// output area.
#pragma once
#include "core/scale/source/cip_scale.h"

namespace cip {

class CIP_ScaleMaxLightness : public CIP_Scale {
 public:
  explicit CIP_ScaleMaxLightness(CIP_Manager* manager) : CIP_Scale(manager) {}
  ~CIP_ScaleMaxLightness() override = default;
  CIP_Engine* engine(CIP_Engine* input, uint64_t width, uint64_t height) override;
};

// The work of both variants on an eligible input: 1-bit images by OR or AND,
// 8-bit images enlarged by nearest neighbour where they grow, then reduced by
// the lightness of their gray form.
CIP_Engine* cip_scale_lightness_variant(CIP_Manager* manager, CIP_Engine* input, uint64_t width, uint64_t height,
                                        bool darkest);

}  // namespace cip
