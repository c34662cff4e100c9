// One LCAI doubling of an 8-bit gray image of 0 and 255, with its repair
// before and its noise reduction after; images under 32 x 32 are doubled
// inside white margins.
#pragma once
#include "framework/engine/cip_enginecreator.h"
#include "rie/source/cip_lcaiparameter.h"

namespace cip {

class CIP_ScaleLCAI2Factor : public CIP_EngineCreator {
 public:
  explicit CIP_ScaleLCAI2Factor(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  ~CIP_ScaleLCAI2Factor() override = default;
  // An image of twice the width and height; null after a report.
  virtual CIP_Engine* engine(CIP_Engine* input, const CIP_LCAIParameter& parameter);
};

}  // namespace cip
