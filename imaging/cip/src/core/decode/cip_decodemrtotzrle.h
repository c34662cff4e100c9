/*
 * Declares the operation from MR data to tz_rle lines: engine() works with the option held here,
 * while the protected build() lets a derived class pass other flags and a strip layout.
 */
#pragma once
#include "core/decode/cip_decode.h"
#include "core/decode/cip_decodemroption.h"
#include "framework/container/cip_vector.h"

namespace cip {

// Puts a CIP_DecodeMRToTZRLEEngine behind mr input; tz_rle input passes unchanged.
class CIP_DecodeMRToTZRLE : public CIP_Decode {
 public:
  explicit CIP_DecodeMRToTZRLE(CIP_Manager* manager) : CIP_Decode(manager), option_(manager) {}
  CIP_Engine* engine(CIP_Engine* input) override;
  // Changes made through this pointer count for later engine() calls.
  CIP_DecodeOption* option() override { return &option_; }
  const CIP_EncodeType* encode_type() const override;

 protected:
  CIP_Engine* build(CIP_Engine* input, const CIP_DecodeMROption& option,
                    const CIP_Vector<unsigned int>* strip_byte_counts, uint32_t rows_per_strip, const char* text);

  CIP_DecodeMROption option_;
};

}  // namespace cip
