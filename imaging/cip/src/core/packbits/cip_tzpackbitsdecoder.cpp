/*
 * Expands PackBits codes into rows of fixed length. decode_row() first empties the carry, then
 * lets decode_in_place() take the whole codes visible in the stream's block, and reads singly any
 * code that crosses the end of the block or of the row. The carry and the input position last from
 * row to row, so rows must be decoded in order. After a failure, further calls are refused until
 * reset().
 */
#include "core/packbits/cip_tzpackbitsdecoder.h"

#include <algorithm>
#include <cstring>

#include "framework/base/cip_limits.h"

TZPackBitsDecoder::TZPackBitsDecoder(uint64_t row_bytes, DataInStream* input)
    : row_bytes_(cip::cip_line_fits(row_bytes) ? static_cast<uint32_t>(row_bytes) : 0), input_(input) {
  if (row_bytes_ == 0) status_ = kBadArgument;
}

void TZPackBitsDecoder::reset() {
  carry_pos_ = 0;
  carry_len_ = 0;
  TZPackBitsBase::reset();
  // The base has just set the status to kOk, so an unusable row length must be marked again. The
  // input stream is not rewound.
  if (row_bytes_ == 0) status_ = kBadArgument;
}

// Stops before the first code that does not fit, leaving it unread. With a 6-byte row, 02 41 42 43
// FE 61 gives three literal bytes, then a run of 257 - 254 = 3, and uses all 6 bytes.
uint32_t TZPackBitsDecoder::decode_in_place(uint8_t* out, uint32_t& written, const uint8_t* data,
                                            uint32_t available) const {
  const uint32_t row = row_bytes_;
  uint32_t w = written;
  uint32_t used = 0;
  while (w < row && used < available) {
    const uint8_t n = data[used];
    if (n > 0x80) {
      const uint32_t run = 257u - n;
      if (run > row - w || available - used < 2) break;
      memset(out + w, data[used + 1], run);
      w += run;
      used += 2;
    } else if (n < 0x80) {
      const uint32_t count = n + 1u;
      if (count > row - w || available - used - 1 < count) break;
      memcpy(out + w, data + used + 1, count);
      w += count;
      used += 1 + count;
    } else {
      // 0x80 stands for no data and is passed over.
      ++used;
    }
  }
  written = w;
  return used;
}

bool TZPackBitsDecoder::decode_row(uint8_t* out) {
  if (status_ != kOk) {
    // This replaces the first cause, so a caller that wants it must ask status() before calling
    // again.
    status_ = kFailedBefore;
    return false;
  }
  if (!out || !input_) {
    status_ = kBadArgument;
    return false;
  }
  uint32_t written = 0;
  while (written < row_bytes_) {
    if (carry_pos_ < carry_len_) {
      uint32_t k = std::min<uint32_t>(carry_len_ - carry_pos_, row_bytes_ - written);
      memcpy(out + written, carry_ + carry_pos_, k);
      carry_pos_ = static_cast<uint8_t>(carry_pos_ + k);
      written += k;
      continue;
    }
    // Codes that lie whole in the stream's block and in the row go in bulk;
    // the rest (end of a block, a code crossing the row's end) byte-wise below.
    const uint8_t* data = nullptr;
    uint32_t available = input_->peek(&data);
    if (available > 0 && data) {
      uint32_t used = decode_in_place(out, written, data, available);
      if (used > 0) {
        input_->advance(used);
        continue;
      }
    }
    uint8_t n = 0;
    // When peek() showed nothing, this read is what makes the stream fetch its next block.
    if (!input_->read(&n)) break;
    if (n == 0x80) continue;
    uint32_t left = row_bytes_ - written;
    if (n > 0x80) {
      uint8_t value = 0;
      if (!input_->read(&value)) break;
      uint32_t run = 257u - n;
      uint32_t k = std::min(run, left);
      memset(out + written, value, k);
      written += k;
      carry_pos_ = 0;
      // A run of 10 with 4 bytes left in the row writes 4 and carries 6. At least one byte always
      // goes to the row, so the tail is at most 127 and fits the carry.
      carry_len_ = static_cast<uint8_t>(run - k);
      memset(carry_, value, carry_len_);
    } else {
      uint32_t count = n + 1u;
      uint32_t k = std::min(count, left);
      if (!input_->read(out + written, k)) break;
      written += k;
      carry_pos_ = 0;
      carry_len_ = 0;
      if (count > k) {
        // The length is set only after the whole tail is read. If that fails the carry stays
        // empty, while the current row is already full and still succeeds.
        if (!input_->read(carry_, count - k)) break;
        carry_len_ = static_cast<uint8_t>(count - k);
      }
    }
  }
  if (written < row_bytes_) {
    status_ = kInputEnded;
    return false;
  }
  return true;
}
