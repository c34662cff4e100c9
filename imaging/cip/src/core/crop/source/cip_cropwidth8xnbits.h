#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Width crop of whole-byte samples.
class CIP_CropWidth8xNBits : public CIP_EngineCreator {
 public:
  explicit CIP_CropWidth8xNBits(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  CIP_Engine* engine(CIP_Engine* input, uint64_t x, uint64_t width);
};

}  // namespace cip
