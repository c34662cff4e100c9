#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Width crop of 1-bit images starting on a byte boundary.
class CIP_CropWidth1BitBS : public CIP_EngineCreator {
 public:
  explicit CIP_CropWidth1BitBS(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  CIP_Engine* engine(CIP_Engine* input, uint64_t x, uint64_t width);
};

}  // namespace cip
