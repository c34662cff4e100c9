#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_ColorType;
class CIP_Header;
class CIP_SrcBuffer;
class CIP_DstBuffer;

// Channel merge of whole-byte samples (8, 16, 32 or 64 bits).
class CIP_MergeChannel8xNbits : public CIP_EngineCreator {
 public:
  explicit CIP_MergeChannel8xNbits(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(const CIP_Vector<CIP_Engine*>& inputs, const CIP_ColorType* color_type);

 private:
  CIP_Engine* make_engine(const CIP_Vector<const CIP_Header*>& headers, const CIP_Vector<CIP_SrcBuffer*>& srcs,
                          CIP_DstBuffer* dst, const CIP_ColorType* color_type);
};

}  // namespace cip
