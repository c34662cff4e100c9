// Builds the inversion engine of tz_rle images.
#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_NotTZRLE : public CIP_EngineCreator {
 public:
  explicit CIP_NotTZRLE(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  CIP_Engine* engine(CIP_Engine* input);
};

}  // namespace cip
