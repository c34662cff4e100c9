#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Keeps the columns of a band of an image; picks the engine by depth and start.
class CIP_CropWidth : public CIP_EngineCreator {
 public:
  explicit CIP_CropWidth(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  CIP_Engine* engine(CIP_Engine* input, uint64_t x, uint64_t width);
};

}  // namespace cip
