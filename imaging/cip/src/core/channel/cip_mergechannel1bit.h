#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_ColorType;

// Channel merge of one-channel 1-bit inputs.
class CIP_MergeChannel1bit : public CIP_EngineCreator {
 public:
  explicit CIP_MergeChannel1bit(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(const CIP_Vector<CIP_Engine*>& inputs, const CIP_ColorType* color_type);
};

}  // namespace cip
