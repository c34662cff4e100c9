#pragma once
#include "core/decode/cip_decodewinrle.h"

namespace cip {

// Decodes BMP RLE4 data (encode type win_rle4).
class CIP_DecodeWinRLE4 : public CIP_DecodeWinRLE {
 public:
  explicit CIP_DecodeWinRLE4(CIP_Manager* manager) : CIP_DecodeWinRLE(manager) {}
  const CIP_EncodeType* encode_type() const override;
};

}  // namespace cip
