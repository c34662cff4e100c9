#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Flips an image top to bottom, so that bottom-up stored lines come out top
// line first; a one-line image is answered as it is.
class CIP_MirrorY : public CIP_EngineCreator {
 public:
  explicit CIP_MirrorY(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_Engine* input);
};

}  // namespace cip
