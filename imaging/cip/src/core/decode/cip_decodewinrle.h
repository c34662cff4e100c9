#pragma once
#include "core/decode/cip_decode.h"

namespace cip {

// Common part of the BMP RLE8 and RLE4 decode operations: a
// CIP_DecodeWinRLEEngine behind the input; raw input passes unchanged.
class CIP_DecodeWinRLE : public CIP_Decode {
 public:
  explicit CIP_DecodeWinRLE(CIP_Manager* manager) : CIP_Decode(manager) {}
  CIP_Engine* engine(CIP_Engine* input) override;
};

}  // namespace cip
