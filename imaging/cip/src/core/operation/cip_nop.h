// The copying operation: an engine that passes its input on unchanged.
#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_Header;

class CIP_Nop : public CIP_EngineCreator {
 public:
  explicit CIP_Nop(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  CIP_Engine* engine(CIP_Engine* input);
  // Copies what an existing reader delivers (used to branch an output).
  CIP_Engine* engine(const CIP_Header* header, CIP_SrcBuffer* src);
};

}  // namespace cip
