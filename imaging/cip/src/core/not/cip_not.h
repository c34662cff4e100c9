// Inverts every bit of an image, raw or tz_rle; the header stays the input's.
#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_Not : public CIP_EngineCreator {
 public:
  explicit CIP_Not(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  CIP_Engine* engine(CIP_Engine* input);
};

}  // namespace cip
