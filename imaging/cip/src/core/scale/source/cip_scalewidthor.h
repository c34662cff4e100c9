// OR reduction of the width of a raw 1-bit image.
#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_ScaleWidthOR : public CIP_EngineCreator {
 public:
  explicit CIP_ScaleWidthOR(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  ~CIP_ScaleWidthOR() override = default;
  // The input itself for the same width, a CIP_ScaleWidthOREngine for a
  // reduction, nearest neighbour for a 1-bit enlargement; null after a report.
  virtual CIP_Engine* engine(CIP_Engine* input, uint64_t width);
};

}  // namespace cip
