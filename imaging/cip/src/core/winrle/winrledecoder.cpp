/*
 * Decodes one row per call from count and value pairs and zero-led escapes, clearing the row first
 * so that skipped pixels stay 0. Between calls only a downward delta is remembered: pending_rows_
 * counts the blank rows still due, and carried_column_ is where the next decoded row starts.
 */
#include "core/winrle/winrledecoder.h"

#include <algorithm>
#include <cstring>

namespace cip {

uint32_t WinRLEDecoder::decode(uint8_t* out) {
  if (!input_ || !out || !valid()) return kBadArgument;
  memset(out, 0, row_length_);
  if (pending_rows_ > 0) {
    --pending_rows_;
    return kDone;
  }
  const uint64_t length = row_length_;
  uint64_t x = carried_column_;
  carried_column_ = 0;
  read_any_ = false;
  while (x < length) {
    uint8_t k = 0;
    if (!read(&k)) return kInputEnded;
    if (k != 0) {
      uint8_t v = 0;
      if (!read(&v)) return kInputEnded;
      uint64_t n = std::min<uint64_t>(k, length - x);
      store_run(out, x, n, v);
      x += n;
      continue;
    }
    uint8_t c = 0;
    if (!read(&c)) return kInputEnded;
    if (c == 0 || c == 1) return kDone;  // end of line or of bitmap: the rest stays 0
    if (c == 2) {
      uint8_t dx = 0, dy = 0;
      if (!read(&dx) || !read(&dy)) return kInputEnded;
      if (dy > 0) {
        // A delta of dx 5, dy 3 at column 10 ends this row, leaves two blank rows and resumes at
        // column 15 of the third.
        pending_rows_ = static_cast<uint8_t>(dy - 1);
        carried_column_ = static_cast<uint32_t>(std::min<uint64_t>(x + dx, length));
        return kDone;
      }
      x += dx;
      continue;
    }
    uint64_t n = std::min<uint64_t>(c, length - x);
    if (!store_literal(out, x, n)) return kInputEnded;
    x += n;
  }
  // Nothing was read if the carried column already stood at the row's end; such a row stays blank
  // and consumes no input.
  if (!read_any_) return kDone;
  // The row is full: skip to its end-of-line mark.
  uint64_t pairs = 0;
  for (;;) {
    uint8_t a = 0, b = 0;
    if (!read(&a) || !read(&b)) return kInputEnded;
    ++pairs;
    if (a == 0 && (b == 0 || b == 1)) break;
  }
  // The end mark is itself one pair, so only a count above 1 means surplus data.
  return pairs > 1 ? kExtraData : kDone;
}

}  // namespace cip
