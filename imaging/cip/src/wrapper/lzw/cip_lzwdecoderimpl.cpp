#include "wrapper/lzw/cip_lzwdecoderimpl.h"

#include <algorithm>
#include <cstring>

#include "framework/io/cip_inputstorage.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_LZWDecoderImpl::terminate() {
  if (strip_byte_counts_) manager_->deallocate(strip_byte_counts_);
  strip_byte_counts_ = nullptr;
  strip_count_ = 0;
  return true;
}

bool CIP_LZWDecoderImpl::initiate(CIP_InputStorage* input, uint64_t min_code_size, int32_t bit_order, bool tiff,
                                  const CIP_Vector<unsigned int>* strip_byte_counts) {
  // Codes wider than 12 bits do not fit the table; m + 1 must stay at most 12.
  if (!input || input->is_null() || min_code_size >= kMaxWidth) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_LZWDecoderImpl::initiate()");
    return false;
  }
  if (strip_byte_counts && !strip_byte_counts->empty()) {
    uint64_t bytes = 0;
    if (strip_byte_counts->size() > UINT32_MAX ||
        !cip_mul(strip_byte_counts->size(), sizeof(unsigned int), &bytes)) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_LZWDecoderImpl::initiate()");
      return false;
    }
    strip_byte_counts_ = static_cast<unsigned int*>(manager_->allocate(bytes));
    if (!strip_byte_counts_) return false;
    memcpy(strip_byte_counts_, strip_byte_counts->data(), bytes);
    strip_count_ = static_cast<uint32_t>(strip_byte_counts->size());
    strip_end_ = strip_byte_counts_[0];
  }
  strip_index_ = 1;
  taken_ = 0;
  input_ = input;
  tiff_ = tiff;
  msb_first_ = bit_order != 1 && tiff;
  clear_ = static_cast<uint16_t>(1u << min_code_size);
  end_ = static_cast<uint16_t>(clear_ + 1);
  initial_width_ = min_code_size == 1 ? 3 : min_code_size + 1;
  for (uint32_t k = 0; k <= end_; ++k) {
    prefix_[k] = 0;
    suffix_[k] = static_cast<uint8_t>(k);
  }
  reset_table();
  chunk_length_ = chunk_pos_ = 0;
  bits_ = bit_count_ = 0;
  return true;
}

void CIP_LZWDecoderImpl::reset_table() {
  previous_ = kNone;
  width_ = initial_width_;
  next_free_ = clear_ + 2u;
  threshold_ = (uint64_t{1} << width_) - (tiff_ ? 1 : 0);
  stack_length_ = 0;
}

bool CIP_LZWDecoderImpl::fetch_chunk() {
  chunk_pos_ = chunk_length_ = 0;
  int64_t got = 0;
  if (tiff_) {
    uint64_t want = kChunkSize;
    // A chunk never reaches into the next strip.
    if (strip_count_) want = std::min(want, strip_end_ - taken_);
    got = input_->read(chunk_, static_cast<int64_t>(want));
  } else {
    // read, not get: running out of sub-blocks is no storage error.
    uint8_t n = 0;
    if (input_->read(&n, 1) != 1 || n == 0) return false;  // a zero-length sub-block ends the data
    got = input_->read(chunk_, n);
  }
  if (got <= 0) return false;
  chunk_length_ = static_cast<uint32_t>(std::min<int64_t>(got, kChunkSize));
  return true;
}

int CIP_LZWDecoderImpl::read_code() {
  while (bit_count_ < width_) {
    if (strip_count_ && taken_ >= strip_end_) return kStripEnded;
    if (chunk_pos_ >= chunk_length_ && !fetch_chunk()) return kInputEnded;
    uint64_t byte = chunk_[chunk_pos_++];
    ++taken_;
    if (msb_first_)
      bits_ = (bits_ << 8) | byte;
    else
      bits_ |= byte << bit_count_;
    bit_count_ += 8;
  }
  uint64_t mask = (uint64_t{1} << width_) - 1;
  uint64_t code;
  if (msb_first_) {
    code = (bits_ >> (bit_count_ - width_)) & mask;
  } else {
    code = bits_ & mask;
    bits_ >>= width_;
  }
  bit_count_ -= width_;
  return static_cast<int>(code);
}

bool CIP_LZWDecoderImpl::expand(uint32_t code) {
  if (next_free_ >= threshold_ || code > next_free_) return false;
  if (previous_ == kNone) {
    if (code >= next_free_) return false;
    first_byte_ = suffix_[code];
    stack_[stack_length_++] = first_byte_;
    previous_ = static_cast<uint16_t>(code);
    return true;
  }
  uint32_t k = code;
  if (code == next_free_) {
    stack_[stack_length_++] = first_byte_;
    k = previous_;
  }
  // Prefixes always point below their entry, so the walk ends; the bound only
  // guards the stack.
  while (k > clear_) {
    if (stack_length_ >= kTableSize) return false;
    stack_[stack_length_++] = suffix_[k];
    k = prefix_[k];
  }
  if (stack_length_ >= kTableSize) return false;
  first_byte_ = suffix_[k];
  stack_[stack_length_++] = first_byte_;
  prefix_[next_free_] = previous_;
  suffix_[next_free_] = first_byte_;
  ++next_free_;
  if (next_free_ >= threshold_ && width_ < kMaxWidth) {
    ++width_;
    threshold_ = (uint64_t{1} << width_) - (tiff_ ? 1 : 0);
  }
  previous_ = static_cast<uint16_t>(code);
  return true;
}

bool CIP_LZWDecoderImpl::fail(uint64_t* length, int reason) {
  if (reason == kInputEnded) *length = 0;
  if (strip_count_ == 0) return false;
  // Joined strips: keep what this row got and go on; the next strip starts afresh.
  CIP_REPORT(manager_, CIP_STATUS_WARNING_SHORT_DATA, "CIP_DecodeLZWEngine::execute()");
  return true;
}

bool CIP_LZWDecoderImpl::decode(uint8_t* out, uint64_t* length) {
  if (!out || !length || !input_) return false;
  uint64_t n = *length;
  for (uint64_t i = 0; i < n; ++i) {
    if (stack_length_ == 0) {
      int code = read_code();
      while (code == clear_) {
        reset_table();
        code = read_code();
      }
      if (code < 0) return fail(length, code);
      if (code == end_) {
        previous_ = end_;
        return true;
      }
      if (!expand(static_cast<uint32_t>(code))) return fail(length, 0);
    }
    out[i] = stack_[--stack_length_];
  }
  return true;
}

void CIP_LZWDecoderImpl::next_strip() {
  if (strip_count_ == 0) return;
  if (taken_ < strip_end_) {
    uint64_t drop = std::min<uint64_t>(chunk_length_ - chunk_pos_, strip_end_ - taken_);
    chunk_pos_ += static_cast<uint32_t>(drop);
    taken_ += drop;
  }
  chunk_pos_ = chunk_length_;
  if (taken_ < strip_end_) {
    uint64_t rest = std::min<uint64_t>(strip_end_ - taken_, INT64_MAX);
    int64_t moved = input_->skip(static_cast<int64_t>(rest));
    if (moved > 0) taken_ += static_cast<uint64_t>(moved);
  }
  if (strip_index_ >= strip_count_) return;
  uint64_t end = 0;
  if (!cip_add(strip_end_, strip_byte_counts_[strip_index_], &end)) return;
  strip_end_ = end;
  ++strip_index_;
  reset_table();
  bits_ = bit_count_ = 0;
}

}  // namespace cip
