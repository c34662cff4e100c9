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
  if (!cur_ || !ref_) {
    set_status(kNoMemory);
    return;
  }
  pad(ref_, 0);
  pad(cur_, 0);
}

TZCCITTEncoder::~TZCCITTEncoder() {
  tzccitt_free(allocator_, cur_);
  tzccitt_free(allocator_, ref_);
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

bool TZCCITTEncoder::take_changes(const int32_t* changes, uint32_t count, int32_t* line, uint32_t& n) const {
  const int32_t width = static_cast<int32_t>(width_);
  if (count > 0 && !changes) return false;
  // A change at the width starts nothing: dropped when it would open a run.
  if (count % 2 == 1 && changes[count - 1] == width) --count;
  if (count > width_ + 1) return false;
  int32_t before = -1;
  for (uint32_t k = 0; k < count; ++k) {
    if (changes[k] <= before || changes[k] > width) return false;
    line[k] = before = changes[k];
  }
  n = count;
  if (n % 2 == 1) line[n++] = width;
  pad(line, n);
  return true;
}

bool TZCCITTEncoder::encode_changes(const int32_t* changes, uint32_t count) {
  if (!begin_line()) return false;
  uint32_t n = 0;
  if (!take_changes(changes, count, cur_, n)) {
    set_status(kBadArgument);
    return report_error(static_cast<int32_t>(lines_coded_ + 1));
  }
  cur_count_ = n;
  return encode_line();
}

bool TZCCITTEncoder::set_reference(const int32_t* changes, uint32_t count) {
  if (status_.code <= 0) return false;
  uint32_t n = 0;
  if (!take_changes(changes, count, ref_, n)) {
    pad(ref_, 0);
    ref_count_ = 0;
    set_status(kBadArgument);
    return report_error(static_cast<int32_t>(lines_coded_));
  }
  ref_count_ = n;
  return true;
}

namespace {

// The changes of one 64-bit word of pixels (first pixel in the top bit): each
// is a set bit of the word XOR its pixels moved one right, the pixel before
// the word coming in at the top; no colour to follow. The bits are taken from
// the bottom (clearing the lowest set bit is one step, so the next count of
// trailing zeros need not wait for a shift) and stored from the last place
// back, in order.
inline uint32_t word_changes(uint64_t w, uint64_t& before, int32_t base, int32_t* cur, uint32_t n) {
  uint64_t t = w ^ ((w >> 1) | before);
  before = w << 63;
  int32_t* at = cur + n + __builtin_popcountll(t);
  const uint32_t end = static_cast<uint32_t>(at - cur);
  const int32_t top = base + 63;
  while (t != 0) {
    *--at = top - __builtin_ctzll(t);
    t &= t - 1;
  }
  return end;
}

}  // namespace

// With the processor's population count where it has one (the baseline
// build would call a library routine for each word).
__attribute__((target_clones("popcnt", "default"))) void TZCCITTEncoder::raw_to_changes(const uint8_t* raw) {
  const size_t bytes = (static_cast<size_t>(width_) + 7) / 8;
  const size_t last = word_count_ - 1;  // the only word that may be short
  int32_t* cur = cur_;
  uint32_t n = 0;
  uint64_t before = 0;  // the last pixel of the word before, in the top bit
  for (size_t k = 0; k < last; ++k) {
    uint64_t v;
    std::memcpy(&v, raw + 8 * k, 8);
    if ((v | before) == 0) continue;  // white after white: no change
    n = word_changes(__builtin_bswap64(v), before, static_cast<int32_t>(k * 64), cur, n);
  }
  uint8_t tail[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  std::memcpy(tail, raw + 8 * last, bytes - 8 * last);
  uint64_t v;
  std::memcpy(&v, tail, 8);
  uint64_t w = __builtin_bswap64(v);
  // Pad bits never count as pixels.
  if (width_ & 63) w &= ~0ull << (64 - (width_ & 63));
  n = word_changes(w, before, static_cast<int32_t>(last * 64), cur, n);
  // A black run to the last pixel ends at the width (or, with pad bits, at a
  // change on the first pad bit, which is the width too).
  if (n & 1u) cur[n++] = static_cast<int32_t>(width_);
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
