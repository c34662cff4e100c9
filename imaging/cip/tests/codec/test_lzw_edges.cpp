// LZW edge cases of the block-reading, windowed decoder: bytes read ahead at a
// strip change, strings written after an end code, a sliding window, and work
// areas taken only by decoders at work.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "decode_test_jobs.h"

using namespace cip;
using namespace cip_test;
using namespace decode_jobs;

namespace {

constexpr uint32_t kClear = 256;
constexpr uint32_t kEnd = 257;

// Writes TIFF LZW codes (8-bit data, early change) at the width the decoder
// expects, and decodes them as they are written with a plain prefix/suffix
// table. Each code yields a string; an end code yields no value.
class Stream {
 public:
  explicit Stream(bool msb_first = true) : msb_(msb_first) {}

  void put(uint32_t code) {
    write(code);
    if (code == kClear) {
      width_ = 9;
      next_ = 258;
      previous_.reset();
      return;
    }
    if (code == kEnd) {
      // The end code stays the previous code: the next entry chains through it.
      previous_ = kEnd;
      pieces_.emplace_back();
      return;
    }
    std::vector<uint8_t> s;
    if (!previous_) {
      s.push_back(static_cast<uint8_t>(code));
    } else {
      const bool pending = code == next_;
      for (uint32_t k = pending ? *previous_ : code;; k = prefix_[k]) {
        s.push_back(suffix(k));
        if (k <= kClear) break;  // the end code chains on to entry 0
      }
      std::reverse(s.begin(), s.end());
      if (pending) s.push_back(first_);
      prefix_[next_] = static_cast<uint16_t>(*previous_);
      suffix_[next_] = s[0];
      if (++next_ == (1u << width_) - 1 && width_ < 12) ++width_;
    }
    first_ = s[0];
    previous_ = code;
    total_ += s.size();
    pieces_.push_back(std::move(s));
  }
  void put(std::initializer_list<uint32_t> codes) {
    for (uint32_t c : codes) put(c);
  }

  uint32_t next() const { return next_; }
  bool after_clear() const { return !previous_; }
  uint64_t total() const { return total_; }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

  // The rows the LZW engine makes: a row ends early at an end code (its rest
  // stays 0), and rows past the end of the input are 0x7F.
  // complete: the rows made before the input ran out.
  std::vector<uint8_t> rows(size_t row_bytes, size_t height, size_t* complete = nullptr) const {
    std::vector<uint8_t> out;
    size_t piece = 0, pos = 0;
    bool ended = false;
    for (size_t r = 0; r < height; ++r) {
      std::vector<uint8_t> row(row_bytes, ended ? 0x7F : 0);
      for (size_t i = 0; i < row_bytes && !ended; ++i) {
        while (piece < pieces_.size() && pos == pieces_[piece].size() && !pieces_[piece].empty()) {
          ++piece;
          pos = 0;
        }
        if (piece == pieces_.size()) {
          ended = true;
          std::fill(row.begin(), row.end(), 0x7F);
          break;
        }
        if (pieces_[piece].empty()) {  // end code
          ++piece;
          break;
        }
        row[i] = pieces_[piece][pos++];
      }
      if (complete && !ended) *complete = r + 1;
      out.insert(out.end(), row.begin(), row.end());
    }
    return out;
  }

 private:
  void write(uint32_t code) {
    for (int i = 0; i < width_; ++i) {
      int bit = msb_ ? (code >> (width_ - 1 - i)) & 1 : (code >> i) & 1;
      if (count_ % 8 == 0) bytes_.push_back(0);
      if (bit) bytes_.back() |= msb_ ? 0x80 >> (count_ % 8) : 1 << (count_ % 8);
      ++count_;
    }
  }
  uint8_t suffix(uint32_t k) const { return k <= kEnd ? static_cast<uint8_t>(k) : suffix_[k]; }

  bool msb_;
  uint64_t count_ = 0;
  std::vector<uint8_t> bytes_;
  int width_ = 9;
  uint32_t next_ = 258;
  std::optional<uint32_t> previous_;
  uint8_t first_ = 0;
  uint16_t prefix_[4096] = {};
  uint8_t suffix_[4096] = {};
  std::vector<std::vector<uint8_t>> pieces_;
  uint64_t total_ = 0;
};

Outcome decode(const std::vector<uint8_t>& data, uint64_t width, uint64_t height, bool msb_first = true,
               int32_t rows_per_strip = 0, const std::vector<unsigned int>& counts = {}) {
  return run([&](TestManager& m) -> CIP_Engine* {
    CIP_Header header(&m);
    make_header(header, width, height);
    CIP_Vector<unsigned int> list(&m);
    list.assign(counts.begin(), counts.end());
    CIP_DecodeLZWOption option(&m, 8, true, msb_first ? 0 : 1, false, rows_per_strip, &list);
    return lzw_from_bytes(m, header, data, option);
  });
}

TEST(LZWEdges, BytesReadAheadDoNotOutliveTheLastStrip) {
  // One row per strip and one row more than strips. Each strip holds a row
  // and a tail of unused codes long enough to be read in blocks; the row after
  // the last strip must find nothing, as with a byte-by-byte reader.
  const std::vector<uint8_t> rows[] = {{'A', 'B', 'C', 'D'}, {'1', '2', '3', '4'}};
  for (bool msb : {true, false}) {
    for (size_t strips : {1u, 2u}) {
      for (size_t tail : {5u, 20u}) {
        std::vector<uint8_t> data, expected;
        std::vector<unsigned int> counts;
        for (size_t s = 0; s < strips; ++s) {
          Stream w(msb);
          w.put(kClear);
          for (uint8_t b : rows[s]) w.put(b);
          for (size_t t = 0; t < tail; ++t) w.put('x');
          data.insert(data.end(), w.bytes().begin(), w.bytes().end());
          counts.push_back(static_cast<unsigned int>(w.bytes().size()));
          expected.insert(expected.end(), rows[s].begin(), rows[s].end());
        }
        expected.resize(expected.size() + 4, 0);
        Outcome o = decode(data, 4, strips + 1, msb, 1, counts);
        std::string what = std::string(msb ? "msb" : "lsb") + " strips " + std::to_string(strips) + " tail " +
                           std::to_string(tail);
        EXPECT_TRUE(o.ok) << what << ": " << o.text;
        EXPECT_EQ(o.code, 0x40400000u) << what;
        EXPECT_EQ(o.bytes, expected) << what;
      }
    }
  }
}

TEST(LZWEdges, EndCodeMidStreamThenDecodingGoesOn) {
  // After an end code the next entry chains through it (0, 1, then a byte).
  // The code being defined right after it writes the previous first byte last,
  // but its entry ends in 0: later strings must be rebuilt from the entry.
  struct Case {
    const char* what;
    std::vector<uint32_t> codes;
    size_t row_bytes, height;
  } cases[] = {
      {"code being defined after the end", {kClear, 'A', 'B', kEnd, 259, 'C', 260, 259, 258, 260, kEnd}, 5, 4},
      {"table code after the end", {kClear, 'A', 'B', kEnd, 258, 259, 'C', 260, 261, kEnd}, 3, 6},
      {"end code inside a row", {kClear, 'A', 'B', 'C', kEnd, 259, 'D', 260, 261, 262, 258, kEnd}, 4, 5},
  };
  for (const Case& c : cases) {
    Stream w;
    for (uint32_t code : c.codes) w.put(code);
    Outcome o = decode(w.bytes(), c.row_bytes, c.height);
    EXPECT_TRUE(o.ok) << c.what << ": " << o.text;
    EXPECT_EQ(o.bytes, w.rows(c.row_bytes, c.height)) << c.what;
  }
}

TEST(LZWEdges, StringsFromBeforeTheWindowSlid) {
  // Long strings referenced well after more than 128 KB of output, across
  // clear codes, with an occasional end code; rows of odd and large sizes.
  for (size_t row_bytes : {997u, 70001u}) {
    Stream w;
    uint32_t seed = 12345;
    auto random = [&seed](uint32_t n) {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 8) % n;
    };
    w.put(kClear);
    while (w.total() < 600000) {
      if (w.next() >= 4094) {
        w.put(kClear);
      } else if (w.after_clear()) {
        w.put(random(256));
      } else if (random(400) == 0) {
        w.put(kEnd);
      } else {
        uint32_t r = random(10);
        if (r < 2 || w.next() == 258) {
          w.put(random(256));
        } else if (r < 7) {
          w.put(258 + random(w.next() - 258));
        } else {
          w.put(w.next());
        }
      }
    }
    w.put(kEnd);
    // Rows up to the last string, so that no row runs past the input.
    size_t height = 0;
    std::vector<uint8_t> expected = w.rows(row_bytes, 1000, &height);
    expected.resize(height * row_bytes);
    ASSERT_GT(height * row_bytes, 3u * 131072u);
    Outcome o = decode(w.bytes(), row_bytes, height);
    EXPECT_TRUE(o.ok) << row_bytes << ": " << o.text;
    EXPECT_EQ(o.code, 0u) << row_bytes;
    ASSERT_EQ(o.bytes.size(), expected.size()) << row_bytes;
    EXPECT_TRUE(o.bytes == expected) << row_bytes << ": first difference at "
                                     << (std::mismatch(o.bytes.begin(), o.bytes.end(), expected.begin()).first -
                                         o.bytes.begin());
  }
}

TEST(LZWEdges, OnlyDecodersAtWorkHoldTheirTables) {
  // A page may have an engine for each of many strips, all built before the
  // first row is read: a decoder takes its table and window (some 250 KB)
  // when it starts, and gives them back with its engine when that is done.
  constexpr size_t kStrips = 32;
  constexpr uint64_t kSmall = 16384;
  Stream w;
  w.put({kClear, 'A', 'B', 'C', 'D', 258, kEnd});
  TestManager m;
  TestMemoryManager& memory = m.memory_manager();
  CIP_Header header(&m);
  make_header(header, 3, 2);
  CIP_DecodeLZWOption option(&m);
  const uint64_t before = memory.live_bytes();
  std::vector<CIP_Engine*> sinks;
  std::vector<std::vector<uint8_t>> rows(kStrips);
  for (size_t s = 0; s < kStrips; ++s) {
    CIP_Engine* e = lzw_from_bytes(m, header, w.bytes(), option);
    sinks.push_back(e ? TestSink(&m).engine(e, &rows[s]) : nullptr);
    ASSERT_NE(sinks.back(), nullptr);
  }
  EXPECT_LT(memory.live_bytes() - before, kStrips * kSmall);
  for (size_t s = 0; s < kStrips; ++s) {
    pull(sinks[s]);
    EXPECT_EQ(rows[s], (std::vector<uint8_t>{'A', 'B', 'C', 'D', 'A', 'B'})) << s;
  }
  EXPECT_LT(memory.live_bytes() - before, kStrips * kSmall);
  CIP_Status status(&m);
  EXPECT_TRUE(m.terminate(status)) << status.text();
}

}  // namespace
