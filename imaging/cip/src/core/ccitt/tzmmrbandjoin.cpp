#include "core/ccitt/tzmmrbandjoin.h"

#include <cstring>

#include "core/ccitt/tzccittdecoder.h"
#include "core/ccitt/tzccitttables.h"
#include "core/ccitt/tzmmrencoder.h"

namespace {

class JoinBytesOut : public TZCCITTDataOutStream {
 public:
  bool put(uint8_t byte) override {
    bytes.push_back(byte);
    return true;
  }
  bool write(const uint8_t* data, size_t n) override {
    bytes.insert(bytes.end(), data, data + n);
    return true;
  }
  std::vector<uint8_t> bytes;
};

// One decode of a band: whether it is our coding, and what the join needs of
// it: where its first line's bits end and its last line's end, and the
// changes of both lines.
class JoinBandScan : public TZCCITTDecoder {
 public:
  JoinBandScan(DataInStream* stream, uint32_t width, uint32_t height)
      : TZCCITTDecoder(stream, width, height, nullptr, nullptr) {}

  bool run() {
    if (status_.code <= 0) return false;
    while (lines_started_ < height_) {
      if (!next_line() || !canonical_) return false;
      if (lines_started_ == 1) {
        first_end = bits_.position();
        first.assign(changes(), changes() + change_count());
      }
    }
    last.assign(changes(), changes() + change_count());
    last_end = bits_.position();
    // The EOFB and the zero bits to the byte end close the data, as the encoder leaves it.
    const TZCCITTCode eol = TZCCITTTables::kEol;
    if (!take_code(eol.code, eol.length) || !take_code(eol.code, eol.length)) return false;
    bits_.fill();
    const int rest = bits_.available();
    return rest < 8 && (rest == 0 || bits_.peek(rest) == 0);
  }

  // Only the first line: where its bits end and its changes.
  bool first_line() {
    if (status_.code <= 0 || !next_line() || !canonical_) return false;
    first_end = bits_.position();
    first.assign(changes(), changes() + change_count());
    return true;
  }

  uint64_t first_end = 0, last_end = 0;
  std::vector<int32_t> first, last;

 protected:
  bool decode_line() override {
    if (decode_2d_checked(canonical_) != kOk) {
      set_status(kBadCode, line_position_);
      return false;
    }
    swap_reference();
    return true;
  }

 private:
  bool canonical_ = true;
};

// 32 bits of data from bit pos on, the first in the top bit; bits past the
// data read as 0.
inline uint32_t join_bits_at(const uint8_t* data, size_t size, uint64_t pos) {
  const size_t b = static_cast<size_t>(pos >> 3);
  uint64_t v = 0;
  if (b + 8 <= size) {
    std::memcpy(&v, data + b, 8);
    v = __builtin_bswap64(v);
  } else {
    for (size_t i = 0; i < 8; ++i) v = (v << 8) | (b + i < size ? data[b + i] : 0u);
  }
  return static_cast<uint32_t>((v << (pos & 7)) >> 32);
}

// Where the coded lines of data end: before its EOFB, which its zero pad
// bits (fewer than 8) follow; 0 when the data does not end so.
uint64_t join_coded_end(const uint8_t* data, size_t size) {
  uint64_t bits = uint64_t{size} * 8;
  const uint64_t floor = bits >= 8 ? bits - 8 : 0;
  while (bits > floor && !((data[(bits - 1) >> 3] >> (7 - ((bits - 1) & 7))) & 1)) --bits;
  const TZCCITTCode eol = TZCCITTTables::kEol;
  const uint64_t eofb = 2 * static_cast<uint64_t>(eol.length);
  if (bits == floor || bits <= eofb) return 0;
  const uint32_t tail = join_bits_at(data, size, bits - eofb) >> (32 - eofb);
  const uint32_t want = (static_cast<uint32_t>(eol.code) << eol.length) | eol.code;
  return tail == want ? bits - eofb : 0;
}

}  // namespace

TZMMRBandJoin::TZMMRBandJoin(uint32_t width, TZCCITTDataOutStream* out) : width_(width), sink_(out) {}

void TZMMRBandJoin::flush() {
  if (!out_.empty() && !failed_) failed_ = !sink_ || !sink_->write(out_.data(), out_.size());
  out_.clear();
}

void TZMMRBandJoin::put_bits(uint32_t bits, int count) {
  if (count < 32) bits &= (1u << count) - 1;
  acc_ = (acc_ << count) | bits;
  count_ += count;
  while (count_ >= 8) {
    count_ -= 8;
    out_.push_back(static_cast<uint8_t>(acc_ >> count_));
  }
}

void TZMMRBandJoin::copy_bits(const uint8_t* data, size_t size, uint64_t from, uint64_t to) {
  // On a byte boundary at both ends the whole bytes go over as they are.
  if (count_ == 0 && (from & 7) == 0) {
    const size_t whole = static_cast<size_t>((to - from) >> 3);
    out_.insert(out_.end(), data + (from >> 3), data + (from >> 3) + whole);
    from += uint64_t{whole} << 3;
  }
  for (; to - from >= 32; from += 32) put_bits(join_bits_at(data, size, from), 32);
  if (from < to) {
    const int n = static_cast<int>(to - from);
    put_bits(join_bits_at(data, size, from) >> (32 - n), n);
  }
}

bool TZMMRBandJoin::put_band(const uint8_t* data, size_t size, uint32_t height, const std::vector<int32_t>& first,
                             uint64_t first_end, uint64_t last_end) {
  uint64_t from = 0;
  if (lines_ > 0) {
    // The band's first line coded against the line above it. The encoder
    // ends a stream with the EOFB, whose last bit is its only 1 at the end.
    JoinBytesOut line;
    TZMMREncoder encoder(&line, width_, 1, nullptr, nullptr, nullptr);
    if (!encoder.set_reference(last_.data(), static_cast<uint32_t>(last_.size())) ||
        !encoder.encode_changes(first.data(), static_cast<uint32_t>(first.size())))
      return false;
    const uint64_t bits = join_coded_end(line.bytes.data(), line.bytes.size());
    if (bits == 0) return false;
    copy_bits(line.bytes.data(), line.bytes.size(), 0, bits);
    from = first_end;
  }
  copy_bits(data, size, from, last_end);
  lines_ += height;
  if (out_.size() >= (size_t{1} << 16)) flush();
  return !failed_;
}

bool TZMMRBandJoin::append(const uint8_t* data, size_t size, uint32_t height) {
  if (!data || size == 0 || height == 0 || width_ == 0 || failed_) return false;
  TZCCITTMemoryIn in(data, size);
  JoinBandScan scan(&in, width_, height);
  if (!scan.run()) return false;
  if (!put_band(data, size, height, scan.first, scan.first_end, scan.last_end)) return false;
  last_.swap(scan.last);
  return true;
}

bool TZMMRBandJoin::append(const uint8_t* data, size_t size, uint32_t height, const int32_t* last,
                           uint32_t last_count) {
  if (!data || size == 0 || height == 0 || width_ == 0 || failed_ || (!last && last_count > 0)) return false;
  if (last_count > width_ + 1) return false;
  for (uint32_t k = 0; k < last_count; ++k)
    if (last[k] < 0 || static_cast<uint32_t>(last[k]) > width_ || (k > 0 && last[k] <= last[k - 1])) return false;
  const uint64_t end = join_coded_end(data, size);
  if (end == 0) return false;
  TZCCITTMemoryIn in(data, size);
  JoinBandScan scan(&in, width_, height);
  if (!scan.first_line()) return false;
  // One line is all the data: its end is the band's.
  if (height == 1 ? scan.first_end != end : scan.first_end >= end) return false;
  if (!put_band(data, size, height, scan.first, scan.first_end, end)) return false;
  last_.assign(last, last + last_count);
  return true;
}

bool TZMMRBandJoin::finish() {
  if (lines_ == 0) return false;
  const TZCCITTCode eol = TZCCITTTables::kEol;
  put_bits(eol.code, eol.length);
  put_bits(eol.code, eol.length);
  if (count_ > 0) put_bits(0, 8 - count_);
  flush();
  lines_ = 0;
  last_.clear();
  return !failed_;
}
