#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Keeps the lines of a band of an image.
class CIP_CropHeight : public CIP_EngineCreator {
 public:
  explicit CIP_CropHeight(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  CIP_Engine* engine(CIP_Engine* input, uint64_t y, uint64_t height);
};

}  // namespace cip
