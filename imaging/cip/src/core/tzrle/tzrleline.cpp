/*
 * Appends words and runs to a line kept in the caller's array, with count_ as the write position;
 * the cursor is carried along but does not affect appending. The terminator goes through put_run,
 * so it too needs two free words.
 */
#include "core/tzrle/tzrleline.h"

#include <cstring>

#include "core/tzrle/cip_tzrleformat.h"

namespace cip {

void TZRLELine::reset() {
  TZRLE::reset();
  cursor_ = 0;
  count_ = 0;
}

// The checks come before the first change, so a refused copy alters only the status. memmove lets
// the two arrays overlap.
bool TZRLELine::copy(const TZRLELine& other) {
  if (this == &other) return true;
  if (other.count_ > capacity_ || (other.count_ > 0 && (!words_ || !other.words_))) {
    status_ = kBadArgument;
    return false;
  }
  cursor_ = other.cursor_;
  count_ = other.count_;
  if (count_ > 0) memmove(words_, other.words_, static_cast<size_t>(count_) * 4);
  return true;
}

bool TZRLELine::put(uint32_t word) {
  if (!words_ || count_ >= capacity_) return false;
  words_[count_++] = word;
  return true;
}

bool TZRLELine::put_run(uint32_t start, uint32_t end) {
  // The subtraction wraps when count_ exceeds capacity_, possible after set_buffer with a smaller
  // array; the last test catches that.
  if (!words_ || capacity_ - count_ < 2 || count_ > capacity_) return false;
  words_[count_++] = start;
  words_[count_++] = end;
  return true;
}

bool TZRLELine::put_end() { return put_run(CIP_TZRLE_END, CIP_TZRLE_END); }

}  // namespace cip
