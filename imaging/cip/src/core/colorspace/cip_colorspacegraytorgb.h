#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// 8- or 16-bit gray to s_rgb by writing each sample three times.
class CIP_ColorSpaceGrayToRGB : public CIP_EngineCreator {
 public:
  explicit CIP_ColorSpaceGrayToRGB(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_Engine* input);
};

}  // namespace cip
