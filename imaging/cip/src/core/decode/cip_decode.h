// Base of the operations that put a decoder behind a coded input.
#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_DecodeOption;
class CIP_EncodeType;

class CIP_Decode : public CIP_EngineCreator {
 public:
  explicit CIP_Decode(CIP_Manager* manager);
  // The decoding engine, or the input itself when it is already decoded.
  virtual CIP_Engine* engine(CIP_Engine* input) = 0;
  virtual CIP_DecodeOption* option() { return nullptr; }
  virtual const CIP_EncodeType* encode_type() const = 0;
};

}  // namespace cip
