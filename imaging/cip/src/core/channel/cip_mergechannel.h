#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_ColorType;

// Joins the samples of several equal-sized images side by side, input 0 first,
// under the caller's colour type. One input is answered as it is.
class CIP_MergeChannel : public CIP_EngineCreator {
 public:
  explicit CIP_MergeChannel(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(const CIP_Vector<CIP_Engine*>& inputs, const CIP_ColorType* color_type);
};

}  // namespace cip
