// OR reduction of 1-bit images in both directions: an output pixel is set
// when any source pixel of its cell is set.
#pragma once
#include "core/scale/source/cip_scale.h"

namespace cip {

class CIP_ScaleOR : public CIP_Scale {
 public:
  explicit CIP_ScaleOR(CIP_Manager* manager) : CIP_Scale(manager) {}
  ~CIP_ScaleOR() override = default;
  // Run-length input keeps its coding; otherwise a shrinking height is scaled
  // first, else the width.
  CIP_Engine* engine(CIP_Engine* input, uint64_t width, uint64_t height) override;
};

}  // namespace cip
