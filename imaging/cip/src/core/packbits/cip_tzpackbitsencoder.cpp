/*
 * Scans a line once and writes it as runs and literals. Single bytes gather in a pending literal
 * from start to pos, which is written out when a run begins, at 128 bytes or at the line's end. No
 * code therefore reaches into the next line.
 */
#include "core/packbits/cip_tzpackbitsencoder.h"

TZPackBitsEncoder::TZPackBitsEncoder(DataOutStream* output, uint32_t byte_count)
    : byte_count_(byte_count), output_(output) {
  if (!output_ || byte_count_ == 0) status_ = kBadArgument;
}

void TZPackBitsEncoder::reset() {
  TZPackBitsBase::reset();
  if (!output_ || byte_count_ == 0) status_ = kBadArgument;
}

bool TZPackBitsEncoder::literal(const uint8_t* data, uint32_t n) {
  // A run may start with no literal pending; without this test n - 1 would wrap to 255.
  if (n == 0) return true;
  return output_->write(static_cast<uint8_t>(n - 1)) && output_->write(data, n);
}

bool TZPackBitsEncoder::encode(const uint8_t* line) {
  if (status_ != kOk) {
    status_ = kFailedBefore;
    return false;
  }
  if (!line) {
    status_ = kBadArgument;
    return false;
  }
  const uint32_t n = byte_count_;
  uint32_t start = 0;  // first byte of the pending literal
  uint32_t pos = 0;
  bool ok = true;
  while (ok && pos < n) {
    const uint8_t b = line[pos];
    uint32_t run = 1;
    while (run < 128 && pos + run < n && line[pos + run] == b) ++run;
    if (run == 1) {
      ++pos;
      if (pos - start == 128 || pos == n) {
        ok = literal(line + start, pos - start);
        start = pos;
      }
    } else {
      // Even two equal bytes go out as a run.
      ok = literal(line + start, pos - start) && output_->write(static_cast<uint8_t>(1 - static_cast<int>(run))) &&
           output_->write(b);
      pos += run;
      start = pos;
    }
  }
  if (!ok) {
    status_ = kOutputFailed;
    return false;
  }
  return true;
}
