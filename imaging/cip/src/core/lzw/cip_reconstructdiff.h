#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Undoes the horizontal predictor of 8-bit rows: planar data, or data with one
// sample a pixel, row by row; other data pixel by pixel.
class CIP_ReconstructDiff : public CIP_EngineCreator {
 public:
  explicit CIP_ReconstructDiff(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  CIP_Engine* engine(CIP_Engine* input, bool planar);
};

}  // namespace cip
