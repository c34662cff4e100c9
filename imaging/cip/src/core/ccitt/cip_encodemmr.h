// The MMR encode operation: raw 1-bit or run-length lines in, T.6 data out.
#pragma once
#include "core/ccitt/cip_ccittoption.h"
#include "core/encode/cip_encode.h"
#include "core/encode/cip_encodeoption.h"
#include "framework/base/cip_encodetype.h"

namespace cip {

// One object serves two interfaces: option() hands it out as a CIP_EncodeOption, and engine()
// passes it on as the CIP_CCITTMMROption the engines read.
class CIP_EncodeMMROption : public CIP_EncodeOption, public CIP_CCITTMMROption {
 public:
  explicit CIP_EncodeMMROption(CIP_Manager* manager) : CIP_EncodeOption(manager) {}
};

class CIP_EncodeMMR : public CIP_Encode {
 public:
  explicit CIP_EncodeMMR(CIP_Manager* manager) : CIP_Encode(manager), option_(manager) {}
  CIP_Engine* engine(CIP_Engine* source) override;
  CIP_EncodeOption* option() override { return &option_; }
  const CIP_EncodeType* encode_type() const override { return CIP_EncodeType_mmr::instance(); }
  // The same object as option() returns, but with its full type, so the MMR fields are reachable
  // without a cast.
  CIP_EncodeMMROption& mmr_option() { return option_; }

 private:
  CIP_EncodeMMROption option_;
};

}  // namespace cip
