#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_ColorType;

// Keeps one channel; chooses the 1-bit or the whole-byte operation.
class CIP_Select1Channel : public CIP_EngineCreator {
 public:
  explicit CIP_Select1Channel(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_Engine* input, uint16_t channel, const CIP_ColorType* color_type);
};

}  // namespace cip
