// Nearest-neighbour scaling of the width.
#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_ScaleWidthNN : public CIP_EngineCreator {
 public:
  explicit CIP_ScaleWidthNN(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  ~CIP_ScaleWidthNN() override = default;
  // The input itself for the same width, CIP_ScaleWidthIRE for a whole
  // multiple (0 included), else a CIP_ScaleWidthNNEngine; null after a report.
  virtual CIP_Engine* engine(CIP_Engine* input, uint64_t width);
};

}  // namespace cip
