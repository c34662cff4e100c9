#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_ColorType;

// Keeps a run of channels of packed 1-bit samples.
class CIP_SelectNChannel1bit : public CIP_EngineCreator {
 public:
  explicit CIP_SelectNChannel1bit(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_Engine* input, uint16_t first, uint16_t count, const CIP_ColorType* color_type);
};

}  // namespace cip
