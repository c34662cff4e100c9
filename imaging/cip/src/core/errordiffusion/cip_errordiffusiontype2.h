#pragma once
#include "framework/container/cip_vector.h"
#include "core/errordiffusion/cip_errordiffusionoperation.h"

namespace cip {

// Error diffusion with kernel type 1: built-in weights, or 12 caller weights in 256ths.
class CIP_ErrorDiffusionType2 : public CIP_ErrorDiffusionOperation {
 public:
  explicit CIP_ErrorDiffusionType2(CIP_Manager* manager) : CIP_ErrorDiffusionOperation(manager) {}
  virtual CIP_Engine* engine(CIP_Engine* input, const CIP_Vector<unsigned char>& weights);
  virtual CIP_Engine* engine(CIP_Engine* input);
};

}  // namespace cip
