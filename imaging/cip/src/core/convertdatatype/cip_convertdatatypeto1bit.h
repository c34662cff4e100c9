#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_DataType;

// Samples of any type to 1 bit: 1 where value * scale + offset >= 0.5.
class CIP_ConvertDataTypeTo1bit : public CIP_EngineCreator {
 public:
  explicit CIP_ConvertDataTypeTo1bit(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_Engine* input, const CIP_DataType* type, double scale, double offset);
};

}  // namespace cip
