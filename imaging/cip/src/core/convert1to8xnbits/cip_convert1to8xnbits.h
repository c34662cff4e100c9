#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_DataType;

// Widens a 1-bit image to 8- or 16-bit integer samples: value0 for 0 bits, value1 for 1 bits.
class CIP_Convert1To8xNBits : public CIP_EngineCreator {
 public:
  explicit CIP_Convert1To8xNBits(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_Engine* input, const CIP_DataType* type, uint16_t bits, int32_t value0,
                             int32_t value1);
};

}  // namespace cip
