#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Reverses the order of the samples of every pixel (stored blue, green, red
// comes out red, green, blue); a one-sample input is answered as it is.
class CIP_ReverseChannel : public CIP_EngineCreator {
 public:
  explicit CIP_ReverseChannel(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_Engine* input);
};

}  // namespace cip
