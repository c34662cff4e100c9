#pragma once
#include <cstdint>

#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Turns a raw 1-bit image, reading block_lines input lines at a time.
class CIP_Rotate90_1 : public CIP_EngineCreator {
 public:
  explicit CIP_Rotate90_1(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  CIP_Engine* engine(CIP_Engine* input, int64_t angle, uint64_t block_lines);
};

}  // namespace cip
