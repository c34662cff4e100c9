#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// PP scaling of the width alone: chooses among the input itself, nearest
// neighbour (a one-pixel input), PP enlargement, PP reduction and integer
// area reduction by a whole factor.
class CIP_ScaleWidthPP : public CIP_EngineCreator {
 public:
  explicit CIP_ScaleWidthPP(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  ~CIP_ScaleWidthPP() override = default;
  virtual CIP_Engine* engine(CIP_Engine* input, uint64_t width, bool use_fixed_real);
};

}  // namespace cip
