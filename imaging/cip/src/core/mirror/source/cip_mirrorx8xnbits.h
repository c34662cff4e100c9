#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// The left-right mirror of images whose samples are whole bytes.
class CIP_MirrorX8xNBits : public CIP_EngineCreator {
 public:
  explicit CIP_MirrorX8xNBits(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_Engine* input);
};

}  // namespace cip
