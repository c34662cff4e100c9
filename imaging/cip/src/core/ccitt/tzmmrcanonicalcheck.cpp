/*
 * Decodes the data once and gives up at the first line that fails or is not coded as the encoder
 * would code it. The static check wraps the memory in a stream and calls run, which steps through
 * the lines; decode_line gathers the canonical and ink flags on the way. The stream is used up by
 * run, so each checker object serves for one pass.
 */
#include "core/ccitt/tzmmrcanonicalcheck.h"

#include "core/ccitt/tzccitttables.h"

TZMMRCanonicalCheck::TZMMRCanonicalCheck(DataInStream* stream, uint32_t width, uint32_t height,
                                         TZCCITTAllocator* allocator)
    : TZCCITTDecoder(stream, width, height, allocator, nullptr) {}

bool TZMMRCanonicalCheck::decode_line() {
  if (decode_2d_checked(canonical_) != kOk) {
    set_status(kBadCode, line_position_);
    return false;
  }
  // An all-white line has no colour changes, so any change means black pixels. The count is read
  // before swap_reference makes this line the reference.
  if (cur_count_ > 0) ink_ = true;
  swap_reference();
  return true;
}

bool TZMMRCanonicalCheck::run() {
  if (status_.code <= 0) return false;
  while (lines_started_ < height_) {
    if (!next_line() || !canonical_) return false;
  }
  const TZCCITTCode eol = TZCCITTTables::kEol;
  if (!take_code(eol.code, eol.length) || !take_code(eol.code, eol.length)) return false;
  // The encoder pads the last byte with zeros and writes nothing after it.
  bits_.fill();
  // Eight or more bits left would mean another whole byte. An EOFB that ends 3 bits into a byte
  // leaves 5 bits, and all of them must be 0.
  const int rest = bits_.available();
  if (rest >= 8 || (rest > 0 && bits_.peek(rest) != 0)) return false;
  return true;
}

bool TZMMRCanonicalCheck::check(const uint8_t* data, size_t size, uint32_t width, uint32_t height, bool* ink) {
  // Cleared first, so ink reads false on every failing return.
  if (ink) *ink = false;
  if (!data && size != 0) return false;
  TZCCITTMemoryIn in(data, size);
  TZMMRCanonicalCheck checker(&in, width, height, nullptr);
  if (!checker.run()) return false;
  if (ink) *ink = checker.ink();
  return true;
}
