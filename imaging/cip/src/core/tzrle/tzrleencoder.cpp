/*
 * Scans a packed line by 32-bit words, then bytes, then bits, so that blank and solid stretches
 * cost one step. take opens or extends the current run and close_run writes it when a clear pixel
 * follows, so runs leave in ascending order with inclusive ends. A refused write sets failed_,
 * which stops the loops and becomes the status at the end of encode.
 */
#include "core/tzrle/tzrleencoder.h"

#include <cstring>

namespace cip {

TZRLEEncoder::TZRLEEncoder(DataOutStream* output, int32_t width) : output_(output), width_(width) {
  if (!output || width < 1) {
    status_ = kBadArgument;
    return;
  }
  row_bytes_ = (static_cast<uint32_t>(width) + 7) / 8;
  // Keeps only the line's own pixels in the last word: width 40 gives tail 8 and mask 0xFF000000,
  // swapped to 0x000000FF, the first byte in memory after a little-endian load.
  uint32_t tail = static_cast<uint32_t>(width) % 32;
  uint32_t mask = tail == 0 ? 0xFFFFFFFFu : 0xFFFFFFFFu << (32 - tail);
  last_mask_ = __builtin_bswap32(mask);
}

bool TZRLEEncoder::close_run() {
  if (!open_) return true;
  open_ = false;
  if (!output_->write(start_) || !output_->write(end_)) {
    failed_ = true;
    return false;
  }
  return true;
}

// Stretches must arrive in ascending order without gaps while a run is open, since an open run
// grows by length alone and start is ignored.
void TZRLEEncoder::take(uint32_t start, uint32_t length) {
  if (open_) {
    end_ += length;
  } else {
    open_ = true;
    start_ = start;
    end_ = start + length - 1;
  }
}

bool TZRLEEncoder::encode(const uint8_t* line) {
  if (status_ != kReady) {
    status_ = kUsedAfterFailure;
    return false;
  }
  if (!line) {
    status_ = kBadArgument;
    return false;
  }
  open_ = false;
  failed_ = false;
  uint32_t groups = (row_bytes_ + 3) / 4;
  uint32_t p = 0;
  for (uint32_t g = 0; g < groups && !failed_; ++g, p += 32) {
    uint32_t word = 0;
    uint32_t offset = g * 4;
    if (g + 1 < groups || row_bytes_ % 4 == 0) {
      memcpy(&word, line + offset, 4);
    } else {
      // Copies just the 1 to 3 bytes the line still has, so nothing past its end is read; the rest
      // of word stays 0.
      memcpy(&word, line + offset, row_bytes_ % 4);
    }
    if (g + 1 == groups) word &= last_mask_;
    if (word == 0) {
      close_run();
      continue;
    }
    if (word == 0xFFFFFFFFu) {
      take(p, 32);
      continue;
    }
    for (uint32_t k = 0; k < 4 && !failed_; ++k) {
      uint32_t byte = (word >> (8 * k)) & 0xFF;
      uint32_t q = p + 8 * k;
      if (byte == 0) {
        close_run();
      } else if (byte == 0xFF) {
        take(q, 8);
      } else {
        for (uint32_t b = 0; b < 8 && !failed_; ++b) {
          if (byte & (0x80u >> b)) {
            take(q + b, 1);
          } else {
            close_run();
          }
        }
      }
    }
  }
  if (!failed_) close_run();
  if (failed_ || !output_->write(0xFFFFFFFFu) || !output_->write(0xFFFFFFFFu)) {
    status_ = kStreamRefused;
    return false;
  }
  return true;
}

}  // namespace cip
