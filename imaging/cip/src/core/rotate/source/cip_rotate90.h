#pragma once
#include <cstdint>

#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Turns an image by a multiple of 90 degrees clockwise; picks the variant by the input's format.
class CIP_Rotate90 : public CIP_EngineCreator {
 public:
  explicit CIP_Rotate90(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  CIP_Engine* engine(CIP_Engine* input, int64_t angle);
};

}  // namespace cip
