#pragma once
#include "framework/container/cip_vector.h"
#include "core/errordiffusion/cip_errordiffusionoperation.h"

namespace cip {

// Error diffusion with kernel type 0: built-in weights, or 4 caller weights in 256ths.
class CIP_ErrorDiffusionType1 : public CIP_ErrorDiffusionOperation {
 public:
  explicit CIP_ErrorDiffusionType1(CIP_Manager* manager) : CIP_ErrorDiffusionOperation(manager) {}
  virtual CIP_Engine* engine(CIP_Engine* input, const CIP_Vector<unsigned char>& weights);
  virtual CIP_Engine* engine(CIP_Engine* input);
};

}  // namespace cip
