#pragma once
#include "core/ccitt/cip_ccittoption.h"
#include "core/decode/cip_decodeoption.h"

namespace cip {

// The MH decoding flags a decode operation carries; made with the coder's defaults.
class CIP_DecodeMHOption : public CIP_DecodeOption, public CIP_CCITTMHOption {
 public:
  explicit CIP_DecodeMHOption(CIP_Manager* manager) : CIP_DecodeOption(manager) {}
  // Takes rtc, byte_align and eol from option; uncompressed stays 0.
  CIP_DecodeMHOption(CIP_Manager* manager, const CIP_CCITTMHOption& option);
};

}  // namespace cip
