#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// 1-bit to 1-bit: a bit v becomes 1 where v * scale + offset >= 0.5, so the
// result is the input, its inverse, or a constant image.
class CIP_ConvertDataType1bit : public CIP_EngineCreator {
 public:
  explicit CIP_ConvertDataType1bit(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_Engine* input, double scale, double offset);
};

}  // namespace cip
