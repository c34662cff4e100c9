#pragma once
#include "core/encode/cip_encode.h"
#include "framework/base/cip_encodetype.h"

namespace cip {

// Codes a raw 1-bit image into run-length lines (tz_rle).
class CIP_EncodeTZRLE : public CIP_Encode {
 public:
  explicit CIP_EncodeTZRLE(CIP_Manager* manager) : CIP_Encode(manager) {}
  CIP_Engine* engine(CIP_Engine* input) override;
  const CIP_EncodeType* encode_type() const override { return CIP_EncodeType_tz_rle::instance(); }
};

}  // namespace cip
