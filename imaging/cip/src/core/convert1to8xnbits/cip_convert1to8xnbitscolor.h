#pragma once
#include "framework/container/cip_vector.h"
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_ColorType;

// Paints a 1-bit image in two colours of a 3- or 4-channel colour type with 8-
// or 16-bit samples; an empty colour keeps the input's meaning of its bits.
class CIP_Convert1To8xNBitsColor : public CIP_EngineCreator {
 public:
  explicit CIP_Convert1To8xNBitsColor(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_Engine* input, uint16_t bits, const CIP_ColorType* color_type,
                             const CIP_Vector<unsigned int>& color0, const CIP_Vector<unsigned int>& color1);
};

}  // namespace cip
