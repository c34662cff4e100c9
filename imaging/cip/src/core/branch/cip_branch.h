#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Splits one engine's output for several readers.
class CIP_Branch : public CIP_EngineCreator {
 public:
  explicit CIP_Branch(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  CIP_Vector<CIP_Engine*> engine(CIP_Engine* input, uint64_t count);
};

}  // namespace cip
