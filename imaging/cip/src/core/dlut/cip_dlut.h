#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Base of the multi-dimensional table look-ups.
class CIP_DLut : public CIP_EngineCreator {
 public:
  explicit CIP_DLut(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
};

}  // namespace cip
