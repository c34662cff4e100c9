#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_Header;

// Gives an engine's stream another header; the bytes pass unchanged.
class CIP_RewriteHeader : public CIP_EngineCreator {
 public:
  explicit CIP_RewriteHeader(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  CIP_Engine* engine(CIP_Engine* input, const CIP_Header* new_header);
};

}  // namespace cip
