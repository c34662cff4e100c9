#pragma once
#include "core/lut/cip_lutdata.h"
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_ColorType;

// One-dimensional table look-up of every sample: one table per channel or one
// shared by all. The table is copied, so the record may go once engine returns.
class CIP_Lut : public CIP_EngineCreator {
 public:
  explicit CIP_Lut(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  // color_type, when given, becomes the output's colour type.
  virtual CIP_Engine* engine(CIP_Engine* input, const CIP_LutData* lut, const CIP_ColorType* color_type);
};

// Lab with two's-complement a* and b* to the offset form (a*, b* + 128 or + 32768);
// L* passes unchanged.
CIP_Engine* convert_cielab_to_icclab_8bit(CIP_Manager* manager, CIP_Engine* input);
CIP_Engine* convert_cielab_to_icclab_16bit(CIP_Manager* manager, CIP_Engine* input);

}  // namespace cip
