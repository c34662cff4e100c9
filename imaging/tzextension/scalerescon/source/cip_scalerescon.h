// Resolution conversion of one-channel images: whole factors by integer
// methods, the rest by PP scaling; 1-bit images are worked on as 8-bit gray
// and halftoned back to 1 bit.
#pragma once
#include "core/scale/source/cip_scale.h"

namespace cip {

class CIP_ScaleRescon : public CIP_Scale {
 public:
  explicit CIP_ScaleRescon(CIP_Manager* manager) : CIP_Scale(manager) {}
  ~CIP_ScaleRescon() override = default;
  // Raw u_integer input of one sample of 1, 8 or 16 bits; the same size
  // answers the input itself, whatever its format.
  CIP_Engine* engine(CIP_Engine* input, uint64_t width, uint64_t height) override;
  // The whole-factor step along the width alone: area reduction or
  // integer-ratio enlargement by old / new or new / old when that is at least 2.
  virtual CIP_Engine* engine(CIP_Engine* input, uint64_t width);
};

}  // namespace cip
