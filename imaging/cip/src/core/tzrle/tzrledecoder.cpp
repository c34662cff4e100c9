/*
 * Expands one line's (start, end) pairs, both ends inclusive, into a packed line whose leftmost
 * pixel is the top bit of the first byte. Each decode call reads pairs until a start of
 * 0xFFFFFFFF. A failure leaves a status that makes later calls fail until it is set back.
 */
#include "core/tzrle/tzrledecoder.h"

#include <cstring>

namespace cip {

TZRLEDecoder::TZRLEDecoder(DataInStream* input, int32_t width) : input_(input), width_(width) {
  if (!input || width < 1) {
    status_ = kBadArgument;
    return;
  }
  row_bytes_ = (static_cast<uint32_t>(width) + 7) / 8;
}

bool TZRLEDecoder::decode(uint8_t* line) {
  if (status_ != kReady) {
    status_ = kUsedAfterFailure;
    return false;
  }
  if (!line) {
    status_ = kBadArgument;
    return false;
  }
  memset(line, 0, row_bytes_);
  const uint32_t width = static_cast<uint32_t>(width_);
  for (;;) {
    uint32_t start = 0, end = 0;
    if (!input_->read(&start) || !input_->read(&end)) {
      status_ = kStreamRefused;
      return false;
    }
    // Both words of the terminator have been read by now, so the stream stands at the next line's
    // first pair.
    if (start == 0xFFFFFFFFu) return true;
    if (end >= width || start > end) {
      status_ = kInvalidData;
      return false;
    }
    uint32_t s = start / 8, e = end / 8;
    // Run 3..9 gives bytes 0 and 1 with masks 0x1F and 0xC0; run 3..5 stays in byte 0, where 0x1F
    // & 0xFC sets 0x1C.
    uint8_t first = static_cast<uint8_t>(0xFFu >> (start % 8));
    uint8_t last = static_cast<uint8_t>(0xFFu << (7 - end % 8));
    if (s == e) {
      line[s] |= first & last;
    } else {
      line[s] |= first;
      if (e > s + 1) memset(line + s + 1, 0xFF, e - s - 1);
      line[e] |= last;
    }
  }
}

}  // namespace cip
