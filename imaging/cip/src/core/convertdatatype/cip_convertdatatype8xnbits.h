#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_DataType;

// Samples of 8, 16, 32 or 64 bits of any data type to any other, value * scale + offset.
class CIP_ConvertDataType8xNbits : public CIP_EngineCreator {
 public:
  explicit CIP_ConvertDataType8xNbits(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_Engine* input, const CIP_DataType* type, uint16_t bits, double scale, double offset);
};

}  // namespace cip
