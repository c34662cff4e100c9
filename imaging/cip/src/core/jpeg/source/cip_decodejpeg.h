// Puts a JPEG decoder behind an engine whose output is a JPEG stream; raw
// input passes unchanged.
#pragma once
#include "core/decode/cip_decode.h"
#include "core/jpeg/source/cip_decodejpegoption.h"

namespace cip {

class CIP_DecodeJPEG : public CIP_Decode {
 public:
  explicit CIP_DecodeJPEG(CIP_Manager* manager) : CIP_Decode(manager), option_(manager, nullptr, 0, 256) {}
  CIP_Engine* engine(CIP_Engine* input) override { return engine(input, option_); }
  virtual CIP_Engine* engine(CIP_Engine* input, const CIP_DecodeJPEGOption& option);
  CIP_DecodeOption* option() override { return &option_; }
  const CIP_EncodeType* encode_type() const override;

 private:
  CIP_DecodeJPEGOption option_;
};

}  // namespace cip
