#pragma once
#include "core/lut/cip_lutdata.h"
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_ColorType;

// Table look-up of signed 8- or 16-bit samples.
class CIP_LutS8xNbits : public CIP_EngineCreator {
 public:
  explicit CIP_LutS8xNbits(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_Engine* input, const CIP_LutData* lut, const CIP_ColorType* color_type);
};

}  // namespace cip
