// OR reduction of the height of a raw 1-bit image.
#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_ScaleHeightOR : public CIP_EngineCreator {
 public:
  explicit CIP_ScaleHeightOR(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  ~CIP_ScaleHeightOR() override = default;
  // The input itself for the same height, a CIP_ScaleHeightOREngine for a
  // reduction, nearest neighbour for a 1-bit enlargement; null after a report.
  virtual CIP_Engine* engine(CIP_Engine* input, uint64_t height);
};

}  // namespace cip
