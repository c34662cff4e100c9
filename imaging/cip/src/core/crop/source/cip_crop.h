#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Cuts a rectangle out of an image.
class CIP_Crop : public CIP_EngineCreator {
 public:
  explicit CIP_Crop(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  CIP_Engine* engine(CIP_Engine* input, uint64_t x, uint64_t y, uint64_t width, uint64_t height);
};

}  // namespace cip
