#include "core/ccitt/tzccittdecoder.h"

#include <climits>
#include <cstring>

#include "core/ccitt/tzccitttables.h"
#include "framework/base/cip_limits.h"

namespace {

// Appends a change; an empty run (a change on the last one) cancels both, so
// the changes stay strictly increasing and a line never holds more than width + 1.
inline void push_change(int32_t* changes, uint32_t& n, int32_t position) {
  if (n > 0 && changes[n - 1] == position)
    --n;
  else
    changes[n++] = position;
}

}  // namespace

TZCCITTDecoder::TZCCITTDecoder(DataInStream* stream, uint32_t width, uint32_t height, TZCCITTAllocator* allocator,
                               ErrorHandler* handler)
    : TZCCITTBase(allocator, handler), width_(width), height_(height), bits_(stream) {
  if (!stream || height == 0 || !width_fits(width)) {
    set_status(kBadArgument);
    return;
  }
  // Two entries before each line hold a sentinel below any position, so the
  // change before b1 can be read without a bounds test. The first block also
  // holds the words a packed line is painted into.
  const size_t count = (static_cast<size_t>(width) + 11) & ~size_t{1};
  const size_t words = (static_cast<size_t>(width) + 63) / 64 + 1;  // and a spare one for paint
  blocks_[0] = static_cast<int32_t*>(tzccitt_allocate(allocator, count * sizeof(int32_t) + words * sizeof(uint64_t)));
  blocks_[1] = static_cast<int32_t*>(tzccitt_allocate(allocator, count * sizeof(int32_t)));
  if (!blocks_[0] || !blocks_[1]) {
    set_status(kNoMemory);
    return;
  }
  for (int32_t* b : blocks_) b[0] = b[1] = INT32_MIN;
  cur_ = blocks_[0] + 2;
  ref_ = blocks_[1] + 2;
  words_ = reinterpret_cast<uint64_t*>(blocks_[0] + count);
  set_reference_white();
  pad(cur_, 0);
  line_ = cur_;
}

bool TZCCITTDecoder::width_fits(uint64_t width) {
  return width != 0 && cip::cip_line_fits((width + 8) * sizeof(int32_t));
}

TZCCITTDecoder::~TZCCITTDecoder() {
  tzccitt_free(allocator_, blocks_[0]);
  tzccitt_free(allocator_, blocks_[1]);
}

void TZCCITTDecoder::swap_reference() {
  int32_t* t = ref_;
  ref_ = cur_;
  cur_ = t;
  ref_count_ = cur_count_;
  pad(ref_, ref_count_);
  line_ = ref_;
  line_count_ = ref_count_;
}

bool TZCCITTDecoder::next_line() {
  if (status_.code <= 0 || lines_started_ >= height_) {
    set_status(kBadState);
    report_error(static_cast<int32_t>(lines_started_));
    return false;
  }
  ++lines_started_;
  cur_count_ = 0;
  line_ = cur_;
  line_count_ = 0;
  eol_consumed_ = false;
  const uint64_t start = bits_.position();
  bool ok = decode_line();
  if (line_ == cur_) line_count_ = cur_count_;
  // Every coded line takes at least one bit. A line that took none (the
  // data ended, an end-of-page code, a code the decoder cannot pass) is
  // fill, and a stated height far beyond the data would give such lines
  // for hours: past the fill bounds the page ends where its data did.
  if (bits_.position() == start &&
      !cip::cip_fill_fits(++lines_without_data_, (static_cast<uint64_t>(width_) + 7) / 8)) {
    page_ended_ = true;
    set_status(kStreamEnd);
    report_error(static_cast<int32_t>(lines_started_));
    set_status(kStreamEnd);
    return false;
  }
  return ok;
}

bool TZCCITTDecoder::decode(uint8_t* raw_line) {
  if (!raw_line) {
    if (status_.code > 0) set_status(kBadArgument);
    report_error(static_cast<int32_t>(lines_started_));
    return false;
  }
  bool ok = next_line();
  if (ok) paint(raw_line);
  return ok;
}

bool TZCCITTDecoder::decode(uint32_t* tzrle_line, size_t capacity, size_t* words) {
  if (words) *words = 0;
  if (!tzrle_line || capacity < tzrle_words()) {
    if (status_.code > 0) set_status(kBadArgument);
    report_error(static_cast<int32_t>(lines_started_));
    return false;
  }
  if (!next_line()) return false;
  size_t k = 0;
  for (uint32_t i = 0; i + 1 < line_count_; i += 2) {
    tzrle_line[k++] = static_cast<uint32_t>(line_[i]);
    tzrle_line[k++] = static_cast<uint32_t>(line_[i + 1] - 1);
  }
  tzrle_line[k++] = 0xFFFFFFFFu;
  tzrle_line[k++] = 0xFFFFFFFFu;
  if (words) *words = k;
  return true;
}

namespace {

// The pixels from k to a word's end, byte-swapped: a word is painted as it is
// stored (little-endian), the first byte's most significant bit first.
struct FromMasks {
  uint64_t m[64];
};
constexpr FromMasks make_from_masks() {
  FromMasks t{};
  for (int k = 0; k < 64; ++k) {
    const uint64_t v = ~0ull >> k;
    uint64_t swapped = 0;
    for (int b = 0; b < 8; ++b) swapped |= ((v >> (8 * b)) & 0xFF) << (8 * (7 - b));
    t.m[k] = swapped;
  }
  return t;
}
constexpr FromMasks kFrom = make_from_masks();

}  // namespace

void TZCCITTDecoder::paint(uint8_t* raw) const {
  // Whole 64-bit words: a short run rarely crosses a word, so the common case
  // is two XORs in a register. A run is painted from its start to its end
  // (exclusive); one at the line's end on a word boundary opens the spare word
  // after the line.
  const size_t bytes = (static_cast<size_t>(width_) + 7) / 8;
  uint64_t* out = words_;
  std::memset(out, 0, ((bytes + 7) & ~size_t{7}) + sizeof(uint64_t));
  uint64_t acc = 0;
  uint32_t cw = 0;
  for (uint32_t i = 0; i + 1 < line_count_; i += 2) {
    const uint32_t s = static_cast<uint32_t>(line_[i]);
    const uint32_t e = static_cast<uint32_t>(line_[i + 1]);
    const uint32_t sw = s >> 6, ew = e >> 6;
    // Storing every time is cheaper than a branch on leaving the word.
    out[cw] = acc;
    acc = sw == cw ? acc : 0;
    acc ^= kFrom.m[s & 63];
    if (sw == ew) {
      acc ^= kFrom.m[e & 63];
      cw = sw;
    } else {
      out[sw] = acc;
      for (uint32_t k = sw + 1; k < ew; ++k) out[k] = ~0ull;
      cw = ew;
      acc = ~kFrom.m[e & 63];
    }
  }
  out[cw] = acc;
  std::memcpy(raw, out, bytes);
}

void TZCCITTDecoder::restart(bool stream_moved) {
  if (status_.code <= 0) return;
  set_status(kOk);
  if (stream_moved) {
    bits_.reset();
    lines_without_data_ = 0;
  } else {
    bits_.align();
  }
  set_reference_white();
}

template <bool kCheck>
inline int32_t TZCCITTDecoder::decode_run(Window& w, const TZCCITTLookup* lut, int lut_width, int32_t* run,
                                          bool* canonical) {
  int64_t sum = 0;
  [[maybe_unused]] int32_t makeup = 0;
  for (;;) {
    // Refilled only when the longest code might not fit: a code's outcome is
    // the same as after a refill, and the branch is taken less often.
    if (w.count < lut_width) bits_.fill(w);
    const int avail = w.count;
    if (avail <= 0) return kStreamEnd;
    const uint32_t peeked = w.peek(lut_width);
    const TZCCITTLookup e = lut[peeked];
    if (static_cast<unsigned>(e.length) - 1u >= static_cast<unsigned>(avail))
      return e.length == 0 ? (peeked < 2 ? kLineEol : kBadCode) : kStreamEnd;
    w.consume(e.length);
    if (e.value < 0) {
      eol_consumed_ = true;
      return peeked < 2 ? kLineEol : kBadCode;
    }
    sum += e.value;
    if (e.value < 64) break;
    if constexpr (kCheck) {
      // Our encoder writes 2560s while the run is longer, then at most one other makeup.
      if (makeup != 0 && makeup != 2560) *canonical = false;
      makeup = e.value;
    }
    // Far beyond any line: the caller refuses it anyway.
    if (sum > 0x7FFFFFFF) sum = 0x7FFFFFFF;
  }
  *run = static_cast<int32_t>(sum);
  return kOk;
}

int32_t TZCCITTDecoder::decode_1d() {
  const int64_t width = width_;
  const TZCCITTLookup* white = TZCCITTTables::white_lookup();
  const TZCCITTLookup* black = TZCCITTTables::black_lookup();
  int32_t* cur = cur_;
  Window w = bits_.window();
  uint32_t n = 0;
  int64_t a0 = 0;
  int32_t st = kOk;
  while (a0 < width) {
    int32_t rw = 0, rb = 0;
    st = decode_run<false>(w, white, TZCCITTTables::kWhiteWidth, &rw, nullptr);
    if (st != kOk) break;
    if (a0 + rw == width) {
      a0 = width;
      break;
    }
    if (a0 + rw > width) {
      st = kBadCode;
      break;
    }
    st = decode_run<false>(w, black, TZCCITTTables::kBlackWidth, &rb, nullptr);
    if (st != kOk) break;
    if (a0 + rw + rb > width) {
      st = kBadCode;
      break;
    }
    if (rb > 0) {
      push_change(cur, n, static_cast<int32_t>(a0 + rw));
      push_change(cur, n, static_cast<int32_t>(a0 + rw + rb));
    }
    a0 += rw + rb;
  }
  bits_.set_window(w);
  line_position_ = static_cast<int32_t>(a0 < width ? a0 : width);
  cur_count_ = n;
  pad(cur, n);
  return st;
}

int32_t TZCCITTDecoder::decode_2d() { return decode_2d_lines<false>(nullptr); }

int32_t TZCCITTDecoder::decode_2d_checked(bool& canonical) { return decode_2d_lines<true>(&canonical); }

template <bool kCheck>
int32_t TZCCITTDecoder::decode_2d_lines(bool* canonical) {
  const int32_t width = static_cast<int32_t>(width_);
  const TZCCITTModeLookup* modes = TZCCITTTables::mode_lookup();
  const TZCCITTLookup* white_lut = TZCCITTTables::white_lookup();
  const TZCCITTLookup* black_lut = TZCCITTTables::black_lookup();
  Window w = bits_.window();
  // c: where the next change goes; c[-1] is the sentinel before the line at first.
  int32_t* c = cur_;
  // b1 (at r in ref): the first change right of a0 of the colour opposite to
  // a0's. The changes increase and even indices start black runs, so b1 keeps
  // the parity of a0's colour and each mode moves it only a little. Its value
  // is carried along so the next code need not wait for a load.
  // The colour of a0 is so the parity of r's index: no register of its own.
  const int32_t* const ref = ref_;
  const int32_t* r = ref;
  int32_t b1 = *r;
  // a0 stands on the imaginary pixel before the line at first; b1 is already
  // right of it, and taking a0 as 0 from there on leaves one bound for every
  // change: a0 <= a1 <= width.
  int32_t a0 = 0;
  [[maybe_unused]] bool first = true;  // the line's first code, for the canonical checks
  int32_t st = kOk;
  for (;;) {
    const int32_t b2 = r[1];
    // Refilled only when a mode code might not fit: the branch is taken (and
    // mispredicted) about every dozen codes, not every few. The runs of the
    // horizontal mode refill on their own.
    if (w.count < TZCCITTTables::kModeWidth) {
      bits_.fill(w);
      if (w.count < TZCCITTTables::kModeWidth) {
        // The data's end: no code, or one cut off.
        if (w.count <= 0) {
          st = kStreamEnd;
          break;
        }
        const uint32_t tail = w.peek(TZCCITTTables::kModeWidth);
        const int length = modes->length[tail];
        if (length == 0 || length > w.count) {
          st = tail == 0 ? kLineEol : kBadCode;
          break;
        }
      }
    }
    // A whole code fits now; a bit pattern of no code has length 0 and a value
    // past the modes, so the vertical path needs no test of its own.
    // The length's load and the shift are the loop's critical path: nothing between them.
    const uint32_t peeked = w.peek(TZCCITTTables::kModeWidth);
    w.consume(modes->length[peeked]);
    const int v = modes->value[peeked];
    if (v <= 3) {
      const int32_t a1 = b1 + v;
      if (a1 > a0 && a1 < width) [[likely]] {
        // a0 < a1 < width, nearly always: a change of its own, and the line goes on.
        // The encoder codes a change right of a0 vertically when it does not lie past b2.
        if constexpr (kCheck)
          if (a1 > b2) *canonical = false;
        *c++ = a1;
      } else {
        if (a1 < a0 || a1 > width) {
          st = kBadCode;
          break;
        }
        if constexpr (kCheck)
          if ((a1 == a0 && !first) || a1 > b2) *canonical = false;
        // Changes only grow, so only a change at a0 can be the one just pushed.
        if (a1 == a0 && c[-1] == a1)
          --c;  // an empty run cancels both changes
        else
          *c++ = a1;
        if (a1 == width) {
          a0 = width;
          break;
        }
      }
      a0 = a1;
      // The colour flips; only the change just before b1 (or the sentinel
      // before the line) can lie right of a1.
      const int32_t before = r[-1];
      if (before > a1) [[unlikely]] {
        b1 = before;
        --r;
      } else {
        b1 = b2;
        ++r;
      }
    } else if (v == TZCCITTTables::kPass) {
      // Passing to the line end is never needed; a change at or before b2 is coded otherwise.
      if constexpr (kCheck)
        if (b2 >= width) *canonical = false;
      a0 = b2;
      b1 = *(r += 2);
      if (a0 >= width) break;
    } else {
      if (v != TZCCITTTables::kHorizontal) {
        // No code: its length 0 left the bits unread.
        st = w.peek(TZCCITTTables::kModeWidth) == 0 ? kLineEol : kBadCode;
        break;
      }
      const int64_t start = a0;
      int32_t r1 = 0, r2 = 0;
      const bool black = ((r - ref) & 1) != 0;
      // Each colour order with its own tables, so the code widths are constants.
      if (black) {
        st = decode_run<kCheck>(w, black_lut, TZCCITTTables::kBlackWidth, &r1, canonical);
        if (st == kOk) st = decode_run<kCheck>(w, white_lut, TZCCITTTables::kWhiteWidth, &r2, canonical);
      } else {
        st = decode_run<kCheck>(w, white_lut, TZCCITTTables::kWhiteWidth, &r1, canonical);
        if (st == kOk) st = decode_run<kCheck>(w, black_lut, TZCCITTTables::kBlackWidth, &r2, canonical);
      }
      if (st != kOk) break;
      const int64_t p1 = start + r1;
      const int64_t p2 = p1 + r2;
      if constexpr (kCheck) {
        // Horizontal only where neither pass nor vertical fits; the second run
        // ends at the next change, or is empty at the line end.
        const bool fits = (p1 > a0 || first) && p1 <= b2 && (p1 > int64_t{b1} + 3 || p1 < int64_t{b1} - 3);
        if (!fits || (p1 == width ? r2 != 0 : r2 == 0)) *canonical = false;
      }
      if (!black && p1 >= width) {
        // A white run to the line end ends the line; its black partner is ignored.
        a0 = width;
        break;
      }
      if (p2 > width) {
        st = kBadCode;
        break;
      }
      const auto push = [&c](int32_t position) {
        if (c[-1] == position)
          --c;  // an empty run cancels both changes
        else
          *c++ = position;
      };
      push(static_cast<int32_t>(p1));
      if (!black || p2 < width) push(static_cast<int32_t>(p2));
      a0 = static_cast<int32_t>(p2);
      if (a0 >= width) break;
    }
    if constexpr (kCheck) first = false;
    // The padding (width, at both parities) stops this.
    while (b1 <= a0) b1 = *(r += 2);
  }
  bits_.set_window(w);
  uint32_t n = static_cast<uint32_t>(c - cur_);
  if (st != kOk) {
    line_position_ = a0;
    if (n & 1u) --n;  // an open black run is not a decoded run
  } else if (n & 1u) {
    push_change(cur_, n, width);  // a black run open at the line end reaches it
  }
  cur_count_ = n;
  pad(cur_, n);
  return st;
}

bool TZCCITTDecoder::seek_eol(bool mr) {
  for (;;) {
    if (eol_consumed_) {
      eol_consumed_ = false;
    } else {
      int zeros = 0;
      for (;;) {
        int bit = bits_.read_bit();
        if (bit < 0) return false;
        if (bit == 0) {
          ++zeros;
        } else if (zeros >= 11) {
          break;
        } else {
          zeros = 0;
        }
      }
    }
    if (!mr) return true;
    bits_.fill();
    if (bits_.available() <= 0) return false;
    if (bits_.peek(1) == 1) return true;
  }
}

bool TZCCITTDecoder::read_eol(bool resync, bool mr) {
  bits_.fill();
  if (bits_.available() < 12) {
    set_status(kStreamEnd, 0);
    return false;
  }
  uint32_t peeked = bits_.peek(12);
  if (peeked == 1) {
    bits_.consume(12);
    return true;
  }
  if (peeked == 0) {
    // Fill bits before the EOL.
    eol_consumed_ = false;
    if (seek_eol(false)) return true;
    set_status(kStreamEnd, 0);
    return false;
  }
  if (!resync) {
    set_status(kBadCode, 0);
    return false;
  }
  eol_consumed_ = false;
  if (!seek_eol(mr)) {
    set_status(kStreamEnd, 0);
    return false;
  }
  set_status(kBadCodeRecoverable, 0);
  return true;
}

bool TZCCITTDecoder::take_code(uint32_t code, int length) {
  bits_.fill();
  if (bits_.available() < length || bits_.peek(length) != code) return false;
  bits_.consume(length);
  return true;
}
