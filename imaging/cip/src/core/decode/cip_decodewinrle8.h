#pragma once
#include "core/decode/cip_decodewinrle.h"

namespace cip {

// Decodes BMP RLE8 data (encode type win_rle8).
class CIP_DecodeWinRLE8 : public CIP_DecodeWinRLE {
 public:
  explicit CIP_DecodeWinRLE8(CIP_Manager* manager) : CIP_DecodeWinRLE(manager) {}
  const CIP_EncodeType* encode_type() const override;
};

}  // namespace cip
