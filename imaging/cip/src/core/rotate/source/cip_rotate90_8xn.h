#pragma once
#include <cstdint>

#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Turns a raw image of 8- or 16-bit samples in bands of block_lines lines.
class CIP_Rotate90_8xN : public CIP_EngineCreator {
 public:
  explicit CIP_Rotate90_8xN(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  CIP_Engine* engine(CIP_Engine* input, int64_t angle, uint64_t block_lines);
};

}  // namespace cip
