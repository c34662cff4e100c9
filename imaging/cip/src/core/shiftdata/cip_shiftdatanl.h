#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_DataType;
class CIP_Header;

// Multiplies every sample by 2^shift (shift -31..31) while converting it to the
// requested integer type; results wrap around.
class CIP_ShiftDataNL : public CIP_EngineCreator {
 public:
  explicit CIP_ShiftDataNL(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_Engine* input, const CIP_DataType* data_type, uint16_t bits, int16_t shift);

 private:
  template <class In>
  CIP_Engine* create_engine(const CIP_Header* src_header, CIP_SrcBuffer* src, CIP_DstBuffer* dst,
                            const CIP_DataType* data_type, uint16_t bits, int16_t shift);
};

}  // namespace cip
