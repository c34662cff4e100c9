// Nearest-neighbour scaling of the height.
#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_ScaleHeightNN : public CIP_EngineCreator {
 public:
  explicit CIP_ScaleHeightNN(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  ~CIP_ScaleHeightNN() override = default;
  // The input itself for the same height, CIP_ScaleHeightIRE for a whole
  // multiple (0 included), else a CIP_ScaleHeightNNEngine; null after a report.
  virtual CIP_Engine* engine(CIP_Engine* input, uint64_t height);
};

}  // namespace cip
