#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Stacks its inputs top to bottom, in vector order.
class CIP_AlignY : public CIP_EngineCreator {
 public:
  explicit CIP_AlignY(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  CIP_Engine* engine(const CIP_Vector<CIP_Engine*>& inputs);
};

}  // namespace cip
