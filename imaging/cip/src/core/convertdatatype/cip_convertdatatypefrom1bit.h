#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_DataType;

// 1-bit samples to samples of any type: store(scale + offset) for 1, store(offset) for 0.
class CIP_ConvertDataTypeFrom1bit : public CIP_EngineCreator {
 public:
  explicit CIP_ConvertDataTypeFrom1bit(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_Engine* input, const CIP_DataType* type, uint16_t bits, double scale, double offset);
};

}  // namespace cip
