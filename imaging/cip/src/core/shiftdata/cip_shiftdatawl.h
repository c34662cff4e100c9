#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_DataType;
class CIP_Header;

// As CIP_ShiftDataNL, but every result is limited to the output type's range.
class CIP_ShiftDataWL : public CIP_EngineCreator {
 public:
  explicit CIP_ShiftDataWL(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_Engine* input, const CIP_DataType* data_type, uint16_t bits, int16_t shift);

 private:
  template <class In>
  CIP_Engine* create_engine(const CIP_Header* src_header, CIP_SrcBuffer* src, CIP_DstBuffer* dst,
                            const CIP_DataType* data_type, uint16_t bits, int16_t shift);
};

}  // namespace cip
