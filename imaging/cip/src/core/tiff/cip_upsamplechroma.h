#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Chroma-subsampled YCbCr data units to interleaved Y, Cb, Cr pixels; each
// Cb, Cr pair is copied into every pixel of its unit, nothing is interpolated.
// Type 0 keeps the input, 1 is 2x1, 2 is 2x2, 3 is 4x1 subsampling.
class CIP_UpsampleChroma : public CIP_EngineCreator {
 public:
  explicit CIP_UpsampleChroma(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_Engine* input, int32_t type);
};

}  // namespace cip
