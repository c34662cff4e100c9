// Crops a tz_rle image without decoding it.
#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_CropTZRLE : public CIP_EngineCreator {
 public:
  explicit CIP_CropTZRLE(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  // The rectangle is clipped to the image in 64 bits before the engine gets
  // it as 32-bit values, so a size beyond 2^32 cannot wrap into a small one.
  CIP_Engine* engine(CIP_Engine* input, uint64_t x, uint64_t y, uint64_t width, uint64_t height);
};

}  // namespace cip
