#pragma once
#include "framework/container/cip_vector.h"
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Halftones a one-channel 8- or 16-bit image to 1 bit; type 0, 1 or 2 picks the kernel.
class CIP_ErrorDiffusion : public CIP_EngineCreator {
 public:
  explicit CIP_ErrorDiffusion(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_Engine* input, uint32_t type, const CIP_Vector<unsigned char>& weights);
  virtual CIP_Engine* engine(CIP_Engine* input, uint32_t type);
};

}  // namespace cip
