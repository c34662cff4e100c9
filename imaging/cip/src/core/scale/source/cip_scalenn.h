// Nearest-neighbour scaling in both directions with its choice of method.
#pragma once
#include "core/scale/source/cip_scale.h"

namespace cip {

class CIP_ScaleNN : public CIP_Scale {
 public:
  explicit CIP_ScaleNN(CIP_Manager* manager) : CIP_Scale(manager) {}
  ~CIP_ScaleNN() override = default;
  // tz_rle input goes to CIP_ScaleNNTZRLE; a reduction of both sides to
  // CIP_ScaleSS (whole factors, 8 or 16 bits) or CIP_ScaleShrinkNN; otherwise
  // a height and a width pass, the shrinking height first.
  CIP_Engine* engine(CIP_Engine* input, uint64_t width, uint64_t height) override;
};

}  // namespace cip
