/*
 * Decodes each line against the last good one. There are no line marks to search for, so after an
 * error the line is kept apart from the reference and reported. An EOFB met in place of a line
 * sets kRtc, and later calls then succeed without reading.
 */
#include "core/ccitt/tzmmrdecoder.h"

#include "core/ccitt/tzccitttables.h"

TZMMRDecoder::TZMMRDecoder(DataInStream* stream, uint32_t width, uint32_t height, const TZMMROption* option,
                           TZCCITTAllocator* allocator, ErrorHandler* handler)
    : TZCCITTDecoder(stream, width, height, allocator, handler) {
  if (option) option_ = *option;
  if (option_.uncompressed && status_.code > 0) set_status(kUnsupported);
}

bool TZMMRDecoder::decode_line() {
  if (status_.code == kRtc) return true;
  if (option_.byte_align) bits_.align();
  int32_t st = decode_2d();
  if (st == kOk) {
    set_status(kOk);
    swap_reference();
    return true;
  }
  // No resynchronisation: the next line goes on from the current bit
  // against the last good reference line.
  set_status(st, line_position_);
  // The EOFB is two EOLs back to back. It can be looked for after decode_2d has failed because no
  // mode code starts with as many zeros as an EOL.
  const TZCCITTCode eol = TZCCITTTables::kEol;
  if (option_.rtc && st != kStreamEnd && take_code(eol.code, eol.length) && take_code(eol.code, eol.length))
    set_status(kRtc, line_position_);
  keep_line_without_reference();
  // The line on which the EOFB turns up is reported too, with kRtc as its status.
  return report_error(static_cast<int32_t>(lines_started_));
}
