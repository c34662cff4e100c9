#pragma once
#include "core/encode/cip_encode.h"
#include "framework/base/cip_encodetype.h"

namespace cip {

// Codes every line of a raw unsigned image on its own with PackBits.
class CIP_EncodePackBits : public CIP_Encode {
 public:
  explicit CIP_EncodePackBits(CIP_Manager* manager) : CIP_Encode(manager) {}
  CIP_Engine* engine(CIP_Engine* input) override;
  const CIP_EncodeType* encode_type() const override { return CIP_EncodeType_pack_bits::instance(); }
};

}  // namespace cip
