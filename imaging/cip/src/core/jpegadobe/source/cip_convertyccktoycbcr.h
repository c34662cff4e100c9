// Turns 8-bit YCCK pixels into YCbCr: Y from K less Y, Cb and Cr inverted.
#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_ConvertYCCKToYCbCr : public CIP_EngineCreator {
 public:
  explicit CIP_ConvertYCCKToYCbCr(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_Engine* input);
};

}  // namespace cip
