#include "wrapper/lzw/cip_lzwdecoderimpl.h"

#include <algorithm>
#include <cstring>

#include "framework/io/cip_inputstorage.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_LZWDecoderImpl::terminate() {
  if (work_) manager_->deallocate(work_);
  work_ = nullptr;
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
  terminated_ = false;
  tiff_ = tiff;
  msb_first_ = bit_order != 1 && tiff;
  clear_ = static_cast<uint16_t>(1u << min_code_size);
  end_ = static_cast<uint16_t>(clear_ + 1);
  initial_width_ = min_code_size == 1 ? 3 : min_code_size + 1;
  reset_table();
  chunk_length_ = chunk_pos_ = 0;
  bits_ = bit_count_ = 0;
  return true;
}

bool CIP_LZWDecoderImpl::prepare() {
  work_ = static_cast<Work*>(manager_->allocate(sizeof(Work)));
  if (!work_) return false;
  // Entries above the end code are written before they are read; the window
  // and the chunk only ever hand on bytes written into them.
  for (uint32_t k = 0; k <= end_; ++k) {
    work_->prefix[k] = 0;
    work_->suffix[k] = static_cast<uint8_t>(k);
    work_->first[k] = work_->suffix[k];
    work_->length[k] = 1;
    work_->where[k] = 0;
  }
  // The end code sits above the clear code, so a chain through it (after an
  // end code mid-stream) reads it as its entry 0 followed by its low byte.
  work_->first[end_] = work_->suffix[0];
  work_->length[end_] = 2;
  return true;
}

void CIP_LZWDecoderImpl::reset_table() {
  previous_ = kNone;
  width_ = initial_width_;
  next_free_ = clear_ + 2u;
  threshold_ = (uint64_t{1} << width_) - (tiff_ ? 1 : 0);
  // Bytes of a string that the last row did not take are dropped.
  window_read_ = window_fill_;
}

void CIP_LZWDecoderImpl::slide_window() {
  uint32_t shift = window_fill_ - kWindowKeep;
  memmove(work_->window, work_->window + shift, kWindowKeep);
  window_base_ += shift;
  window_fill_ = kWindowKeep;
  window_read_ = window_read_ > shift ? window_read_ - shift : 0;
}

bool CIP_LZWDecoderImpl::fetch_chunk() {
  chunk_pos_ = chunk_length_ = 0;
  int64_t got = 0;
  if (tiff_) {
    uint64_t want = kChunkSize;
    // A chunk never reaches into the next strip.
    if (strip_count_) want = std::min(want, strip_end_ - taken_);
    got = input_->read(work_->chunk, static_cast<int64_t>(want));
  } else {
    // read, not get: running out of sub-blocks is no storage error. A
    // zero-length sub-block ends the data: nothing behind it is taken.
    uint8_t n = 0;
    if (terminated_ || input_->read(&n, 1) != 1) return false;
    if (n == 0) {
      terminated_ = true;
      return false;
    }
    got = input_->read(work_->chunk, n);
  }
  if (got <= 0) return false;
  chunk_length_ = static_cast<uint32_t>(std::min<int64_t>(got, kChunkSize));
  return true;
}

int CIP_LZWDecoderImpl::read_code() {
  while (bit_count_ < width_) {
    read_ahead_ = false;
    if (strip_count_ && taken_ >= strip_end_) return kStripEnded;
    // Data ended by its terminator still owes bytes; a storage that ran out owes none.
    if (chunk_pos_ >= chunk_length_ && !fetch_chunk()) return terminated_ ? kStripEnded : kInputEnded;
    uint64_t byte = work_->chunk[chunk_pos_++];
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
  read_ahead_ = true;
  return static_cast<int>(code);
}

bool CIP_LZWDecoderImpl::fail(uint64_t* length, int reason) {
  if (reason == kInputEnded) *length = 0;
  if (strip_count_ == 0) return false;
  // Rows past a strip's data hold none of it either: the engine counts them
  // against the fill bounds.
  if (reason == kStripEnded) *length = 0;
  // Joined strips: keep what this row got and go on; the next strip starts afresh.
  CIP_REPORT(manager_, CIP_STATUS_WARNING_SHORT_DATA, "CIP_DecodeLZWEngine::execute()");
  return true;
}

namespace {

// Copies size bytes that end at or before dst, in 16-byte blocks that may run
// up to 15 bytes past dst + size.
inline void copy_blocks(uint8_t* dst, const uint8_t* src, uint64_t size) {
  uint8_t block[16];
  uint64_t done = 0;
  do {
    memcpy(block, src + done, 16);
    memcpy(dst + done, block, 16);
    done += 16;
  } while (done < size);
}

}  // namespace

bool CIP_LZWDecoderImpl::decode(uint8_t* out, uint64_t* length) {
  if (!out || !length || !input_) return false;
  if (!work_ && !prepare()) return false;
  const uint64_t n = *length;
  uint64_t i = 0;

  // The hot state lives in locals: stores into the window or out may alias any member.
  Work& w = *work_;
  const uint32_t clear = clear_;
  const uint32_t end = end_;
  const bool msb = msb_first_;
  uint64_t bits = bits_;
  uint64_t bit_count = bit_count_;
  uint64_t width = width_;
  uint64_t next_free = next_free_;
  uint64_t threshold = threshold_;
  uint32_t previous = previous_;
  uint8_t first_byte = first_byte_;
  bool ahead = read_ahead_;
  uint64_t previous_where = previous_where_;
  uint64_t base = window_base_;
  uint32_t fill = window_fill_;
  uint32_t read = window_read_;
  auto save = [&] {
    bits_ = bits;
    bit_count_ = bit_count;
    width_ = width;
    next_free_ = next_free;
    threshold_ = threshold;
    previous_ = static_cast<uint16_t>(previous);
    first_byte_ = first_byte;
    read_ahead_ = ahead;
    previous_where_ = previous_where;
    window_fill_ = fill;
  };
  auto load = [&] {
    bits = bits_;
    bit_count = bit_count_;
    width = width_;
    next_free = next_free_;
    threshold = threshold_;
    previous = previous_;
    first_byte = first_byte_;
    ahead = read_ahead_;
  };
  // Hands the decoded bytes to the row; all of them fit whenever this runs
  // with i + (fill - read) <= n.
  auto deliver = [&] {
    uint64_t count = std::min<uint64_t>(fill - read, n - i);
    memcpy(out + i, w.window + read, count);
    i += count;
    read += static_cast<uint32_t>(count);
    window_read_ = read;
  };
  auto finish = [&](bool ok, int reason) {
    deliver();
    // The row's rest stays 0 when the stream ends early.
    if (i < n) memset(out + i, 0, n - i);
    save();
    return ok || fail(length, reason);
  };

  while (i + (fill - read) < n) {
    int code;
    if (bit_count < width) {
      uint64_t avail = chunk_length_ - chunk_pos_;
      if (strip_count_) avail = std::min<uint64_t>(avail, strip_end_ > taken_ ? strip_end_ - taken_ : 0);
      if (avail >= 8) {
        // Take whole bytes up to 63 held bits; the bit stream is the same as byte by byte.
        uint64_t word;
        memcpy(&word, w.chunk + chunk_pos_, sizeof word);
        const uint64_t take = (63 - bit_count) >> 3;
        const uint64_t shift = take * 8;
        if (msb) {
          bits = (bits << shift) | (__builtin_bswap64(word) >> (64 - shift));
        } else {
          bits |= (word & ((uint64_t{1} << shift) - 1)) << bit_count;
        }
        bit_count += shift;
        chunk_pos_ += static_cast<uint32_t>(take);
        taken_ += take;
      }
    }
    if (bit_count >= width) {
      const uint64_t mask = (uint64_t{1} << width) - 1;
      if (msb) {
        code = static_cast<int>((bits >> (bit_count - width)) & mask);
      } else {
        code = static_cast<int>(bits & mask);
        bits >>= width;
      }
      bit_count -= width;
      ahead = true;
    } else {
      save();
      code = read_code();
      load();
    }
    if (static_cast<uint32_t>(code) == clear) {
      width = initial_width_;
      next_free = clear + 2u;
      threshold = (uint64_t{1} << width) - (tiff_ ? 1 : 0);
      previous = kNone;
      continue;
    }
    if (code < 0) return finish(false, code);
    const uint32_t c = static_cast<uint32_t>(code);
    if (c == end) {
      previous = end;
      previous_where = 0;
      return finish(true, 0);
    }
    if (next_free >= threshold || c > next_free) return finish(false, kBadCode);
    if (previous == kNone) {
      if (c >= next_free) return finish(false, kBadCode);
      if (fill + 1 > kWindowSize) {
        save();
        deliver();
        slide_window();
        base = window_base_;
        fill = window_fill_;
        read = window_read_;
      }
      first_byte = w.suffix[c];
      w.window[fill] = first_byte;
      previous_where = base + fill;
      ++fill;
      previous = c;
      continue;
    }
    // The string not yet in the table is the previous one plus its own first byte.
    const bool pending = c == next_free;
    uint32_t k = pending ? previous : c;
    const uint32_t size = w.length[k] + (pending ? 1u : 0u);
    // Chains are shorter than the table; the bound only guards the window.
    if (size > kTableSize) return finish(false, kBadCode);
    if (fill + size > kWindowSize) {
      save();
      deliver();
      slide_window();
      base = window_base_;
      fill = window_fill_;
      read = window_read_;
    }
    const uint8_t first = w.first[k];
    uint8_t* dst = w.window + fill;
    if (k <= clear) {
      dst[0] = w.suffix[k];
      if (pending) dst[1] = first_byte;
    } else if (w.where[k] >= base) {
      copy_blocks(dst, w.window + (w.where[k] - base), w.length[k]);
      if (pending) dst[size - 1] = first_byte;
    } else {
      uint8_t* p = dst + size;
      if (pending) *--p = first_byte;
      while (k > clear) {
        *--p = w.suffix[k];
        k = w.prefix[k];
      }
      *--p = w.suffix[k];
    }
    const bool odd = pending && first_byte != first;
    first_byte = first;
    w.prefix[next_free] = static_cast<uint16_t>(previous);
    w.suffix[next_free] = first;
    w.first[next_free] = w.first[previous];
    w.length[next_free] = static_cast<uint16_t>(w.length[previous] + 1);
    w.where[next_free] = previous_where;
    ++next_free;
    if (next_free >= threshold && width < kMaxWidth) {
      ++width;
      threshold = (uint64_t{1} << width) - (tiff_ ? 1 : 0);
    }
    previous = c;
    // Right after an end code the string written for a pending code is not the
    // one its entry holds, so later entries must not copy it.
    previous_where = odd ? 0 : base + fill;
    fill += size;
  }
  return finish(true, 0);
}

void CIP_LZWDecoderImpl::next_strip() {
  if (strip_count_ == 0) return;
  if (read_ahead_) {
    // Whole bytes taken ahead of the last code belong to the strip being left,
    // like the rest of its chunk.
    uint64_t keep = bit_count_ & 7;
    if (msb_first_) bits_ >>= bit_count_ - keep;
    bits_ &= (uint64_t{1} << keep) - 1;
    bit_count_ = keep;
  }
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
  read_ahead_ = false;
}

}  // namespace cip
