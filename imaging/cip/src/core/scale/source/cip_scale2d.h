// Quadratic (three-tap) interpolation scaling of raw 8- and 16-bit integer
// images: a width pass and a height pass, the one that shrinks first.
#pragma once
#include "core/scale/source/cip_scale.h"

namespace cip {

class CIP_Scale2D : public CIP_Scale {
 public:
  explicit CIP_Scale2D(CIP_Manager* manager) : CIP_Scale(manager) {}
  ~CIP_Scale2D() override = default;
  CIP_Engine* engine(CIP_Engine* input, uint64_t width, uint64_t height) override;
};

}  // namespace cip
