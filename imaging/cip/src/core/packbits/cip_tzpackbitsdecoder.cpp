#include "core/packbits/cip_tzpackbitsdecoder.h"

#include <algorithm>
#include <cstring>

void TZPackBitsDecoder::reset() {
  carry_pos_ = 0;
  carry_len_ = 0;
  TZPackBitsBase::reset();
}

bool TZPackBitsDecoder::decode_row(uint8_t* out) {
  if (status_ != kOk) {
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
    uint8_t n = 0;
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
