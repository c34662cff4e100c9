#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Puts the samples of a raw 16, 32 or 64-bit image into the byte order of
// endian_type (1 little-endian, the host's; anything else big-endian).
class CIP_ConvertEndian : public CIP_EngineCreator {
 public:
  explicit CIP_ConvertEndian(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_Engine* input, int endian_type);
};

}  // namespace cip
