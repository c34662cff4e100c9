#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_ColorType;

// Converts a raw image of 1, 8 or 16 bits from its colour type to target,
// planning the conversion once (tables, matrices and grids through the XYZ hub)
// and chaining the engines that carry it out. The input itself when it already
// has the target type; 1-bit input only between single-channel types.
class CIP_ColorSpace : public CIP_EngineCreator {
 public:
  explicit CIP_ColorSpace(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_Engine* input, const CIP_ColorType* target);

  // One of the twelve colour types that conversions know.
  static bool is_convertible(const CIP_ColorType* type);
};

}  // namespace cip
