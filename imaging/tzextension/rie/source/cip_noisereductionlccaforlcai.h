// Builds the noise reduction that runs on the doubled image of the LCAI
// scaling: blocks that are not flat are refitted against their neighbourhood.
#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_NoiseReductionLCCAforLCAI : public CIP_EngineCreator {
 public:
  explicit CIP_NoiseReductionLCCAforLCAI(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  ~CIP_NoiseReductionLCCAforLCAI() override = default;
  // Strength 0 to 2; an engine is built even for 0. Null after a report.
  virtual CIP_Engine* engine(CIP_Engine* input, double strength);
};

}  // namespace cip
