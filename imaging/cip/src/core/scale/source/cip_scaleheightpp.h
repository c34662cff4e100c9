#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// PP scaling of the height alone: chooses among the input itself, nearest
// neighbour (a one-line input), PP enlargement, PP reduction and integer
// area reduction by a whole factor.
class CIP_ScaleHeightPP : public CIP_EngineCreator {
 public:
  explicit CIP_ScaleHeightPP(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  ~CIP_ScaleHeightPP() override = default;
  virtual CIP_Engine* engine(CIP_Engine* input, uint64_t height, bool use_fixed_real);
};

}  // namespace cip
