#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Stacks tz_rle images of one width top to bottom, in vector order.
class CIP_AlignYTZRLE : public CIP_EngineCreator {
 public:
  explicit CIP_AlignYTZRLE(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(const CIP_Vector<CIP_Engine*>& inputs);
};

}  // namespace cip
