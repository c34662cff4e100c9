#pragma once
#include "core/decode/cip_decode.h"

namespace cip {

// Puts a CIP_DecodeFlateEngine behind an input of encode type flate; raw input passes unchanged.
class CIP_DecodeFlate : public CIP_Decode {
 public:
  explicit CIP_DecodeFlate(CIP_Manager* manager) : CIP_Decode(manager) {}
  CIP_Engine* engine(CIP_Engine* input) override;
  const CIP_EncodeType* encode_type() const override;
};

}  // namespace cip
