/*
 * Decodes lines that each start with an EOL and a tag bit choosing one- or two-dimensional coding.
 * A damaged line is followed by a search for the next EOL, and the status then stays above kOk so
 * that the next call does not read that EOL again. Once the status is kRtc, calls return true
 * without reading.
 */
#include "core/ccitt/tzmrdecoder.h"

#include "core/ccitt/tzccitttables.h"

TZMRDecoder::TZMRDecoder(DataInStream* stream, uint32_t width, uint32_t height, const TZMROption* option,
                         TZCCITTAllocator* allocator, ErrorHandler* handler)
    : TZCCITTDecoder(stream, width, height, allocator, handler) {
  if (option) option_ = *option;
  if (option_.uncompressed && status_.code > 0) set_status(kUnsupported);
}

bool TZMRDecoder::decode_line() {
  const int32_t line = static_cast<int32_t>(lines_started_);
  if (status_.code == kRtc) return true;
  // A missing EOL is found again by searching; the line then carries a warning.
  int32_t warning = kOk;
  if (status_.code <= kOk) {
    // Reset first, so that the code saved in warning below comes from this read_eol alone and not
    // from the line before.
    set_status(kOk);
    if (!read_eol(true, true)) return report_error(line);
    warning = status_.code;
  }
  int tag = bits_.read_bit();
  // A tag of 1 selects run codes that need no reference; any other value takes the two-dimensional
  // path against the line above.
  int32_t st = tag == 1 ? decode_1d() : decode_2d();
  if (st == kStreamEnd) {
    set_status(st, line_position_);
    keep_line_without_reference();
    return report_error(line);
  }
  if (st != kOk) {
    if (!seek_eol(true)) {
      // Without another EOL the bad code is reported first and the end of the stream second, both
      // for this line.
      set_status(-st, line_position_);
      if (!report_error(line)) return false;
      set_status(kStreamEnd, line_position_);
      keep_line_without_reference();
      return report_error(line);
    }
    set_status(-st, line_position_);
    if (option_.rtc) {
      bits_.read_bit();
      // The EOL with a tag bit of 1 behind it, 12 + 1 = 13 bits: the EOL code 1 becomes (1 << 1) |
      // 1 = 3.
      const uint32_t eol_tag = (TZCCITTTables::kEol.code << 1) | 1u;
      if (take_code(eol_tag, 13) && take_code(eol_tag, 13)) set_status(kRtc, line_position_);
    }
  } else {
    // Puts the warning back, so a line that decoded well after a searched EOL still reaches
    // report_error below.
    set_status(warning);
  }
  // Even a damaged line is the reference of the next one.
  swap_reference();
  if (status_.code > kOk) return report_error(line);
  return true;
}
