#pragma once
#include "core/decode/cip_decode.h"

namespace cip {

// Puts a CIP_DecodeTZRLEEngine behind an input of encode type tz_rle; raw input passes unchanged.
class CIP_DecodeTZRLE : public CIP_Decode {
 public:
  explicit CIP_DecodeTZRLE(CIP_Manager* manager) : CIP_Decode(manager) {}
  CIP_Engine* engine(CIP_Engine* input) override;
  const CIP_EncodeType* encode_type() const override;
};

}  // namespace cip
