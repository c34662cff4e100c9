#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Thresholds a one-channel unsigned image to 1 bit: above threshold is 1, or 0 with invert.
class CIP_ConvertGrayTo1Bit : public CIP_EngineCreator {
 public:
  explicit CIP_ConvertGrayTo1Bit(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_Engine* input, uint64_t threshold, bool invert);
};

}  // namespace cip
