// NN scaling of run-length images in both directions.
#pragma once
#include "core/scale/source/cip_scale.h"

namespace cip {

class CIP_ScaleNNTZRLE : public CIP_Scale {
 public:
  explicit CIP_ScaleNNTZRLE(CIP_Manager* manager) : CIP_Scale(manager) {}
  ~CIP_ScaleNNTZRLE() override = default;
  // A shrinking height is scaled first, otherwise the width.
  CIP_Engine* engine(CIP_Engine* input, uint64_t width, uint64_t height) override;
};

}  // namespace cip
