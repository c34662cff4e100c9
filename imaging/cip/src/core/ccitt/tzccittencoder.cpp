#include "core/ccitt/tzccittencoder.h"

#include <cstring>

TZCCITTEncoder::TZCCITTEncoder(DataOutStream* stream, uint32_t width, uint32_t height, TZCCITTAllocator* allocator,
                               ErrorHandler* handler)
    : TZCCITTBase(allocator, handler), width_(width), height_(height), bits_(stream) {
  if (!stream || width == 0 || height == 0 || width > 0x7FFFFFF0u) {
    set_status(kBadArgument);
    return;
  }
  size_t count = static_cast<size_t>(width) + 8;
  word_count_ = (static_cast<size_t>(width) + 63) / 64;
  cur_ = static_cast<int32_t*>(tzccitt_allocate(allocator, count * sizeof(int32_t)));
  ref_ = static_cast<int32_t*>(tzccitt_allocate(allocator, count * sizeof(int32_t)));
  words_ = static_cast<uint64_t*>(tzccitt_allocate(allocator, word_count_ * sizeof(uint64_t)));
  if (!cur_ || !ref_ || !words_) {
    set_status(kNoMemory);
    return;
  }
  pad(ref_, 0);
  pad(cur_, 0);
}

TZCCITTEncoder::~TZCCITTEncoder() {
  tzccitt_free(allocator_, cur_);
  tzccitt_free(allocator_, ref_);
  tzccitt_free(allocator_, words_);
}

bool TZCCITTEncoder::begin_line() {
  if (status_.code <= 0 || lines_coded_ >= height_) {
    set_status(kBadState);
    report_error(static_cast<int32_t>(lines_coded_));
    return false;
  }
  return true;
}

bool TZCCITTEncoder::encode(const uint8_t* raw_line) {
  if (!begin_line()) return false;
  if (!raw_line) {
    set_status(kBadArgument);
    return report_error(static_cast<int32_t>(lines_coded_ + 1));
  }
  raw_to_changes(raw_line);
  return encode_line();
}

bool TZCCITTEncoder::encode(const uint32_t* tzrle_line, size_t words) {
  if (!begin_line()) return false;
  uint32_t n = 0;
  bool ok = tzrle_line != nullptr;
  for (size_t i = 0; ok; i += 2) {
    if (i + 2 > words) {
      ok = false;
      break;
    }
    uint32_t s = tzrle_line[i], e = tzrle_line[i + 1];
    if (s == 0xFFFFFFFFu) break;
    if (s > e || e >= width_ || (n > 0 && s < static_cast<uint32_t>(cur_[n - 1]))) {
      ok = false;
      break;
    }
    if (n > 0 && s == static_cast<uint32_t>(cur_[n - 1]))
      --n;  // touches the run before
    else
      cur_[n++] = static_cast<int32_t>(s);
    cur_[n++] = static_cast<int32_t>(e + 1);
  }
  if (!ok) {
    set_status(kBadArgument, n > 0 ? cur_[n - 1] : 0);
    return report_error(static_cast<int32_t>(lines_coded_ + 1));
  }
  cur_count_ = n;
  pad(cur_, n);
  return encode_line();
}

void TZCCITTEncoder::raw_to_changes(const uint8_t* raw) {
  const size_t bytes = (static_cast<size_t>(width_) + 7) / 8;
  const size_t full = bytes / 8;
  for (size_t k = 0; k < full; ++k) {
    uint64_t v;
    std::memcpy(&v, raw + 8 * k, 8);
    words_[k] = __builtin_bswap64(v);
  }
  if (full < word_count_) {
    uint8_t tail[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    std::memcpy(tail, raw + 8 * full, bytes - 8 * full);
    uint64_t v;
    std::memcpy(&v, tail, 8);
    words_[full] = __builtin_bswap64(v);
  }
  // Pad bits never count as pixels.
  if (width_ & 63) words_[word_count_ - 1] &= ~0ull << (64 - (width_ & 63));

  const uint32_t width = width_;
  const size_t nw = word_count_;
  int32_t* cur = cur_;
  uint32_t n = 0;
  uint64_t invert = 0;  // 0: looking for black, all ones: looking for white
  size_t wi = 0;
  uint64_t w = words_[0];
  for (;;) {
    while (w == 0) {
      if (++wi >= nw) goto done;
      w = words_[wi] ^ invert;
    }
    uint32_t pos = static_cast<uint32_t>(wi * 64 + __builtin_clzll(w));
    if (pos >= width) break;
    cur[n++] = static_cast<int32_t>(pos);
    invert = ~invert;
    // The bits from pos on, of the other colour.
    uint32_t bit = pos & 63;
    w = (words_[wi] ^ invert) & (~0ull >> bit);
  }
done:
  if (n & 1u) cur[n++] = static_cast<int32_t>(width);
  cur_count_ = n;
  pad(cur, n);
}

bool TZCCITTEncoder::finish() {
  bits_.flush_bits();
  if (!bits_.flush_buffer()) {
    set_status(kStreamEnd);
    return report_error(static_cast<int32_t>(lines_coded_));
  }
  return status_.code > 0;
}
