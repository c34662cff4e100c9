#pragma once
#include "core/decode/cip_decode.h"

namespace cip {

class CIP_FlateStripMemory;

// Puts a CIP_DecodeFlateEngine behind an input of encode type flate; raw input passes unchanged.
class CIP_DecodeFlate : public CIP_Decode {
 public:
  explicit CIP_DecodeFlate(CIP_Manager* manager) : CIP_Decode(manager) {}
  CIP_Engine* engine(CIP_Engine* input) override;
  // memory (may be null) is shared with the decoders of the page's other strips;
  // coded_bytes (0 when unknown) is the size of the coded strip's storage;
  // predictor_samples (0: none) undoes the horizontal predictor of 8-bit rows
  // with that many samples a pixel as the rows leave.
  CIP_Engine* engine(CIP_Engine* input, CIP_FlateStripMemory* memory, uint64_t coded_bytes,
                     uint16_t predictor_samples = 0);
  const CIP_EncodeType* encode_type() const override;
};

}  // namespace cip
