// AND scaling of run-length images in both directions.
#pragma once
#include "core/scale/source/cip_scale.h"

namespace cip {

class CIP_ScaleANDTZRLE : public CIP_Scale {
 public:
  explicit CIP_ScaleANDTZRLE(CIP_Manager* manager) : CIP_Scale(manager) {}
  ~CIP_ScaleANDTZRLE() override = default;
  // A shrinking height is scaled first, otherwise the width.
  CIP_Engine* engine(CIP_Engine* input, uint64_t width, uint64_t height) override;
};

}  // namespace cip
