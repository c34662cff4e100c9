#pragma once
#include "core/ccitt/cip_ccittoption.h"
#include "core/decode/cip_decodeoption.h"

namespace cip {

// The MMR decoding flags a decode operation carries; made with the coder's defaults.
class CIP_DecodeMMROption : public CIP_DecodeOption, public CIP_CCITTMMROption {
 public:
  explicit CIP_DecodeMMROption(CIP_Manager* manager) : CIP_DecodeOption(manager) {}
  // Takes rtc and byte_align from option; uncompressed stays 0.
  CIP_DecodeMMROption(CIP_Manager* manager, const CIP_CCITTMMROption& option);
};

}  // namespace cip
