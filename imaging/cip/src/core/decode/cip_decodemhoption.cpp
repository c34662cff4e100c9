/*
 * Builds MH decoding flags from a coder option.
 */
#include "core/decode/cip_decodemhoption.h"

namespace cip {

CIP_DecodeMHOption::CIP_DecodeMHOption(CIP_Manager* manager, const CIP_CCITTMHOption& option)
    : CIP_DecodeOption(manager) {
  rtc = option.rtc;
  byte_align = option.byte_align;
  // Stays 0 even if option.uncompressed is set.
  uncompressed = 0;
  eol = option.eol;
}

}  // namespace cip
