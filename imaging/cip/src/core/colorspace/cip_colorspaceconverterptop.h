#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_ColorType;

// s_rgb to hsl and back, pixel by pixel; the input itself when it already has
// the target type; null without report for any other pair.
class CIP_ColorSpaceConverterPtoP : public CIP_EngineCreator {
 public:
  explicit CIP_ColorSpaceConverterPtoP(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_Engine* input, const CIP_ColorType* target);
};

}  // namespace cip
