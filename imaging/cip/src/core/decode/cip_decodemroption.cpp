/*
 * Fills the MR flags of a decode operation from a coder option while holding uncompressed mode at
 * 0.
 */
#include "core/decode/cip_decodemroption.h"

namespace cip {

CIP_DecodeMROption::CIP_DecodeMROption(CIP_Manager* manager, const CIP_CCITTMROption& option)
    : CIP_DecodeOption(manager) {
  rtc = option.rtc;
  byte_align = option.byte_align;
  uncompressed = 0;
  k = option.k;
}

}  // namespace cip
