#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Width crop of 1-bit images starting inside a byte.
class CIP_CropWidth1BitIS : public CIP_EngineCreator {
 public:
  explicit CIP_CropWidth1BitIS(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  CIP_Engine* engine(CIP_Engine* input, uint64_t x, uint64_t width);
};

}  // namespace cip
