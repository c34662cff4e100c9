/*
 * Builds MMR decoding flags from a coder option, with uncompressed mode forced off.
 */
#include "core/decode/cip_decodemmroption.h"

namespace cip {

CIP_DecodeMMROption::CIP_DecodeMMROption(CIP_Manager* manager, const CIP_CCITTMMROption& option)
    : CIP_DecodeOption(manager) {
  rtc = option.rtc;
  byte_align = option.byte_align;
  uncompressed = 0;
}

}  // namespace cip
