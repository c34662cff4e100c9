#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_DataType;

// Shifts samples by a power of two into another integer type, limited to the
// output range when limit is set and wrapping around otherwise.
class CIP_ShiftData : public CIP_EngineCreator {
 public:
  explicit CIP_ShiftData(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_Engine* input, const CIP_DataType* data_type, uint16_t bits, int16_t shift,
                             bool limit);
};

}  // namespace cip
