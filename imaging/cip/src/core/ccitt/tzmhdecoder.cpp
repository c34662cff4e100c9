/*
 * Decodes one line of one-dimensional run codes per call and, where lines carry EOLs, recovers
 * from a bad line by searching for the next EOL. The status left by one call steers the next: kRtc
 * makes later calls succeed without reading, and a code above kOk says the EOL before the coming
 * line is already consumed.
 */
#include "core/ccitt/tzmhdecoder.h"

#include "core/ccitt/tzccitttables.h"

TZMHDecoder::TZMHDecoder(DataInStream* stream, uint32_t width, uint32_t height, const TZMHOption* option,
                         TZCCITTAllocator* allocator, ErrorHandler* handler)
    : TZCCITTDecoder(stream, width, height, allocator, handler) {
  if (option) option_ = *option;
  // A status that is already zero or negative stays, so an earlier failure is not replaced by
  // kUnsupported.
  if (option_.uncompressed && status_.code > 0) set_status(kUnsupported);
}

bool TZMHDecoder::decode_line() {
  const int32_t line = static_cast<int32_t>(lines_started_);
  if (status_.code == kRtc) return true;
  if (option_.eol) {
    // After a failed line the search already consumed the next EOL.
    if (status_.code <= kOk && !read_eol(false, false)) {
      set_status(kBadCodeRecoverable, 0);
      if (!report_error(line)) return false;
    }
  } else if (option_.byte_align) {
    bits_.align();
  }
  int32_t st = decode_1d();
  if (st == kOk) {
    set_status(kOk);
    return true;
  }
  set_status(st, line_position_);
  if (st != kStreamEnd && option_.eol) {
    set_status(-st, line_position_);
    // With no further EOL the line is reported twice, first for its bad code and then as
    // kStreamEnd, provided the first report returns true.
    if (!seek_eol(false)) {
      if (!report_error(line)) return false;
      set_status(kStreamEnd, line_position_);
      return report_error(line);
    }
    const TZCCITTCode eol = TZCCITTTables::kEol;
    // The search has consumed one EOL, so two more directly behind it make three in a row, which
    // counts as the RTC.
    if (option_.rtc && take_code(eol.code, eol.length) && take_code(eol.code, eol.length)) set_status(kRtc, line_position_);
  }
  return report_error(line);
}
