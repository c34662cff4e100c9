#pragma once
#include "core/ccitt/cip_ccittoption.h"
#include "core/decode/cip_decodeoption.h"

namespace cip {

// The MR decoding flags a decode operation carries; made with the coder's defaults.
class CIP_DecodeMROption : public CIP_DecodeOption, public CIP_CCITTMROption {
 public:
  explicit CIP_DecodeMROption(CIP_Manager* manager) : CIP_DecodeOption(manager) {}
  // Takes rtc, byte_align and k from option; uncompressed stays 0.
  CIP_DecodeMROption(CIP_Manager* manager, const CIP_CCITTMROption& option);
};

}  // namespace cip
