#pragma once
#include "core/decode/cip_decode.h"

namespace cip {

// Puts a CIP_DecodePackBitsEngine behind an input of encode type pack_bits; raw input passes unchanged.
class CIP_DecodePackBits : public CIP_Decode {
 public:
  explicit CIP_DecodePackBits(CIP_Manager* manager) : CIP_Decode(manager) {}
  CIP_Engine* engine(CIP_Engine* input) override;
  const CIP_EncodeType* encode_type() const override;
};

}  // namespace cip
