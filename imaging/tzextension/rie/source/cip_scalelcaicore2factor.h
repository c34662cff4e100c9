// Builds the edge-following doubling of an 8-bit gray image of 0 and 255.
#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_ScaleLCAICore2Factor : public CIP_EngineCreator {
 public:
  explicit CIP_ScaleLCAICore2Factor(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  ~CIP_ScaleLCAICore2Factor() override = default;
  // An image of twice the width and height; null after a report.
  virtual CIP_Engine* engine(CIP_Engine* input);
};

}  // namespace cip
