#pragma once
#include "core/operation/cip_pixeloperator.h"
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// A logical operator between every sample of an image and one constant.
template <class OPBin>
class CIP_OpConstLogical : public CIP_EngineCreator {
 public:
  explicit CIP_OpConstLogical(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_Engine* input, uint32_t constant);
};

}  // namespace cip
