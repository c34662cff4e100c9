#pragma once
#include "framework/container/cip_vector.h"
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Error diffusion with kernel type 1: built-in weights, or 12 caller weights in 256ths.
class CIP_ErrorDiffusionType2 : public CIP_EngineCreator {
 public:
  explicit CIP_ErrorDiffusionType2(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_Engine* input, const CIP_Vector<unsigned char>& weights);
  virtual CIP_Engine* engine(CIP_Engine* input);
};

}  // namespace cip
