#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_ColorType;

// Keeps a run of channels of 8, 16, 32 or 64-bit samples.
class CIP_SelectNChannel8xNbits : public CIP_EngineCreator {
 public:
  explicit CIP_SelectNChannel8xNbits(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_Engine* input, uint16_t first, uint16_t count, const CIP_ColorType* color_type);
};

}  // namespace cip
