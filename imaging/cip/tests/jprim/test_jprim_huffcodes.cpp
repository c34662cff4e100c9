// Worked values of the Huffman encoding and statistics rows, and values and
// lossless rows coded by rows 7 and 8 read back by rows 15 and 16.
#include <cstring>
#include <random>
#include <vector>

#include "jprim_test_util.h"

using namespace jprim_test;

namespace {

// The same code set in both directions, so that what enc writes dec can read.
struct Tables {
  jprim_huff_encode_spec enc;
  jprim_huff_decode_spec dec;
};

// Every category 0-16 as a 5-bit code (its own number), but `skip`.
void category_tables(Tables* t, int skip = -1) {
  uint8_t counts[16] = {};
  std::vector<uint8_t> values;
  for (int c = 0; c <= 16; ++c)
    if (c != skip) values.push_back(uint8_t(c));
  // counts[4] is the number of 5-bit codes: 17, or 16 with a category left out. Codes are handed
  // out in order of the values, so after a skipped 5 category 6 gets code 5.
  counts[4] = uint8_t(values.size());
  ASSERT_EQ(jprim_huff_encode_spec_init(counts, values.data(), &t->enc), 0);
  ASSERT_EQ(jprim_huff_decode_spec_init(counts, values.data(), &t->dec), 0);
}

// Round trip on each tier, first value by value and then as rows of one to four components.
// Encoder and decoder states carry bits that do not end on a byte, so they must live across the
// calls of one stream and start afresh for the next.
TEST(JprimHuffCodes, ValuesAndLosslessRowsDecodeBack) {
  Tables t;
  category_tables(&t);
  std::mt19937 rng(34);
  std::vector<int16_t> values(600);
  for (size_t i = 0; i < values.size(); ++i) {
    const int bits = int(rng() % 17);
    // Draws a magnitude of up to the chosen number of bits and a random sign, so small categories
    // turn up as often as large ones. -32768 needs its own branch, since it is the one value of
    // category 16.
    values[i] = int16_t(bits == 16 ? -32768 : int32_t(rng() & ((1u << bits) - 1)) * (rng() & 1 ? -1 : 1));
  }
  // The two edge values are placed by hand so that they do not depend on the draw.
  values[3] = -1;
  values[4] = -32768;
  for (int tier = 0; tier < 4; ++tier) {
    SCOPED_TRACE(tier);
    TierScope scope(tier);
    // A value takes at most 5 + 16 bits, so 600 of them need 1575 bytes, or 3150 if each were an
    // 0xFF followed by its 0x00. The buffer cannot fill up.
    std::vector<uint8_t> out(4096);
    jprim_huff_encode_state es;
    ASSERT_EQ(jprim_huff_encode_state_init(&es), 0);
    int32_t pos = 0;
    for (int16_t v : values) ASSERT_EQ(jprim_huff_encode_value(&v, out.data(), 4096, &pos, &t.enc, &es, 0), 0);
    // With the flush flag set the value and the table may be null. Without this call the last few
    // bits would stay in the state and the decoder would run short.
    ASSERT_EQ(jprim_huff_encode_value(nullptr, out.data(), 4096, &pos, nullptr, &es, 1), 0);
    jprim_huff_decode_state ds;
    jprim_huff_decode_state_init(&ds);
    int32_t rpos = 0, marker = 0;
    for (int16_t v : values) {
      int16_t got = 0;
      ASSERT_EQ(jprim_huff_decode_value(out.data(), pos, &rpos, &got, &marker, &t.dec, &ds), 0);
      EXPECT_EQ(got, v);
    }

    for (int components = 1; components <= 4; ++components) {
      SCOPED_TRACE(components);
      const int samples = int(values.size()) / components;
      std::vector<const int16_t*> rows;
      std::vector<const jprim_huff_encode_spec*> especs(size_t(components), &t.enc);
      std::vector<const jprim_huff_decode_spec*> dspecs(size_t(components), &t.dec);
      std::vector<std::vector<int16_t>> back(size_t(components), std::vector<int16_t>(static_cast<size_t>(samples)));
      std::vector<int16_t*> back_rows;
      for (int c = 0; c < components; ++c) {
        // Each component gets its own slice of the values; 600 divides evenly by 1 to 4, so none
        // are left over.
        rows.push_back(values.data() + c * samples);
        back_rows.push_back(back[size_t(c)].data());
      }
      std::vector<uint8_t> data(8192);
      ASSERT_EQ(jprim_huff_encode_state_init(&es), 0);
      pos = 0;
      // Two rows, the second split in two calls, then the flush.
      ASSERT_EQ(jprim_huff_encode_lossless_row(rows.data(), samples, components, data.data(), 8192, &pos,
                                               especs.data(), &es, 0),
                0);
      ASSERT_EQ(jprim_huff_encode_lossless_row(rows.data(), samples, components, data.data(), 8192, &pos,
                                               especs.data(), &es, 0),
                0);
      // The flag 1 flushes the pending bits, so pos covers both full rows. The decode passes below
      // read those two rows and nothing beyond them.
      ASSERT_EQ(jprim_huff_encode_lossless_row(rows.data(), 1, components, data.data(), 8192, &pos, especs.data(),
                                               &es, 1),
                0);
      jprim_huff_decode_state_init(&ds);
      rpos = 0;
      // The second pass goes on from the position and the bits the first one left, so a decoder
      // that dropped its leftover bits between rows would fail here.
      for (int pass = 0; pass < 2; ++pass) {
        ASSERT_EQ(jprim_huff_decode_lossless_row(data.data(), pos, &rpos, back_rows.data(), samples, components,
                                                 &marker, dspecs.data(), &ds),
                  0);
        for (int c = 0; c < components; ++c)
          EXPECT_TRUE(std::equal(back[size_t(c)].begin(), back[size_t(c)].end(), rows[size_t(c)]));
      }
    }
  }
}

// Checks which error comes back, and what is already in the buffer by then: -64 for a category
// without a code, -62 for a full buffer.
TEST(JprimHuffCodes, MissingCodesAndFullBuffers) {
  Tables missing;
  category_tables(&missing, 5);
  // 127 as code "1" and seven extra 1-bits is one byte 0xFF; 0 is code "0".
  jprim_huff_encode_spec ones{};
  // An entry holds the code length in its upper half and the code in its lower half; an entry of 0
  // means no code. Only categories 0 and 7 have one here.
  ones.entries[7] = (1u << 16) | 1u;
  ones.entries[0] = 1u << 16;
  for (int tier = 0; tier < 4; ++tier) {
    SCOPED_TRACE(tier);
    TierScope scope(tier);
    jprim_huff_encode_state es;
    // A missing category fails at that sample.
    int16_t row[6] = {0, 1, 2, 20, 3, 0};  // 20 has category 5
    const int16_t* rows[1] = {row};
    const jprim_huff_encode_spec* specs[1] = {&missing.enc};
    uint8_t out[64];
    int32_t pos = 0;
    jprim_huff_encode_state_init(&es);
    EXPECT_EQ(jprim_huff_encode_lossless_row(rows, 6, 1, out, 64, &pos, specs, &es, 0), -64);
    int16_t v = 20;
    jprim_huff_encode_state_init(&es);
    pos = 0;
    EXPECT_EQ(jprim_huff_encode_value(&v, out, 64, &pos, &missing.enc, &es, 0), -64);

    // A full buffer: a byte 0xFF fits, its 0x00 does not.
    struct Case {
      int16_t value;
      int32_t length;
      jprim_status expected;
      int32_t written;
    };
    const Case cases[] = {
        {127, 1, -62, 1},  // 0xFF written, no room for 0x00
        {127, 2, 0, 2},    // 0xFF 0x00
        {0, 1, 0, 0},      // one pending bit only
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.value);
      std::vector<uint8_t> exact(size_t(c.length), 0xAA);
      jprim_huff_encode_state_init(&es);
      pos = 0;
      EXPECT_EQ(jprim_huff_encode_value(&c.value, exact.data(), c.length, &pos, &ones, &es, 0), c.expected);
      // The position is checked only on success; after a failure the test looks at the bytes
      // alone.
      if (c.expected == 0) {
        EXPECT_EQ(pos, c.written);
      }
      // In the first case 0xFF is in the buffer even though the call fails. In the last one the
      // single bit is still in the state, so the fill byte 0xAA remains.
      EXPECT_EQ(exact[0], c.written ? 0xFF : 0xAA);
    }
    // Lossless rows hit the same limit.
    int16_t sevens[2] = {127, 127};
    const int16_t* srows[1] = {sevens};
    const jprim_huff_encode_spec* aspecs[1] = {&ones};
    // A full buffer before a sample without a code is the first failure.
    int16_t then_missing[12] = {127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 1};
    const int16_t* mrows[1] = {then_missing};
    for (int32_t length : {5, 30}) {
      std::vector<uint8_t> exact(static_cast<size_t>(length));
      jprim_huff_encode_state_init(&es);
      pos = 0;
      EXPECT_EQ(jprim_huff_encode_lossless_row(mrows, 12, 1, exact.data(), length, &pos, aspecs, &es, 0),
                length < 22 ? -62 : -64)
          << length;
    }
    // Two values of 127 need four bytes, 0xFF 0x00 twice, so each of these lengths ends in -62.
    for (int32_t length : {1, 2, 3}) {
      std::vector<uint8_t> exact(static_cast<size_t>(length));
      jprim_huff_encode_state_init(&es);
      pos = 0;
      EXPECT_EQ(jprim_huff_encode_lossless_row(srows, 2, 1, exact.data(), length, &pos, aspecs, &es, 0),
                length < 4 ? -62 : 0)
          << length;
    }
  }
}

// Codes single blocks with small hand-made tables and compares the exact bytes, so code order, run
// lengths, sign bits and padding are pinned down on every tier.
TEST(JprimHuffCodes, BitWriterWorkedValues) {
  // DC: category c has code of length c+1 ("0", "10", "110", ...); AC table:
  // EOB "00", ZRL "01", 0x11 (run 1, category 1) "100", 0x01 "101",
  // 0xE1 (run 14, cat 1) "1100".
  const uint8_t dc_counts[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0};
  const uint8_t dc_values[15] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
  const uint8_t ac_counts[16] = {0, 2, 2, 1};
  const uint8_t ac_values[5] = {0x00, 0xF0, 0x11, 0x01, 0xE1};
  jprim_huff_encode_spec dc, ac;
  ASSERT_EQ(jprim_huff_encode_spec_init(dc_counts, dc_values, &dc), 0);
  ASSERT_EQ(jprim_huff_encode_spec_init(ac_counts, ac_values, &ac), 0);
  // Checks the packing before use: code 01 of length 2, code 1100 of length 4, and 0 for a symbol
  // that is not in the table.
  EXPECT_EQ(ac.entries[0xF0], (2u << 16) | 1u);
  EXPECT_EQ(ac.entries[0xE1], (4u << 16) | 0xCu);
  EXPECT_EQ(ac.entries[0x02], 0u);

  // A position counts along the zigzag, with 0 for the DC value. For a failing case bytes stays
  // empty and is not compared.
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> coefficients;  // zigzag position, value
    int16_t predictor;
    std::vector<uint8_t> bytes;  // after the flush
    jprim_status status;
  };
  // The extra bits of a negative value are those of the value less one, so -1 adds a 0 where 1
  // adds a 1. For plus one the bits are 0, 101, 1, 00 and a padding 1, which is 0x59. In the no
  // code case a 2 at position 1 asks for symbol 0x02, which the AC table lacks.
  const std::vector<Case> cases = {
      // DC cat 0 "0", EOB "00", pad 11111 -> 0001 1111
      {"zeros", {}, 0, {0x1F}, 0},
      // DC "0" | 0x01 "101" + extra 0 | EOB "00" | pad 1 -> 0x51
      {"minus one", {{1, -1}}, 0, {0x51}, 0},
      {"plus one", {{1, 1}}, 0, {0x59}, 0},
      // DC 0 | ZRL 01 | 0x11 100 + 1 | EOB 00 | pad: 0 01 100 1 0|0 1111111 -> 0x32 0x7F
      {"17 zeros", {{18, 1}}, 0, {0x32, 0x7F}, 0},
      // DC 0 | 01 01 01 | 1100 1 : 0 010101 1|100 1 1111 -> 0x2B 0x9F, no EOB
      {"last at 63", {{63, 1}}, 0, {0x2B, 0x9F}, 0},
      // DC diff 3: "110" + 11 | EOB 00 -> 1101 100 1 -> 0xD9
      {"dc diff", {{0, 5}}, 2, {0xD9}, 0},
      {"no code", {{1, 2}}, 0, {}, -64},
      {"category 15", {{1, 16384}}, 0, {}, -64},
      {"category 16", {{1, -32768}}, 0, {}, -64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> first;
    for (int tier = 0; tier < 4; ++tier) {
      SCOPED_TRACE(tier);
      TierScope scope(tier);
      int16_t block[64] = {};
      // The block is in natural order, so the zigzag position is translated here.
      for (auto [k, v] : c.coefficients) block[jprim_zigzag_order[k]] = int16_t(v);
      std::vector<uint8_t> out(64, 0xAA);
      jprim_huff_encode_state es;
      ASSERT_EQ(jprim_huff_encode_state_init(&es), 0);
      int32_t pos = 0;
      int16_t pred = c.predictor;
      ASSERT_EQ(jprim_huff_encode_block(block, out.data(), 64, &pos, &pred, &dc, &ac, &es, 0), c.status);
      // The predictor becomes this block's DC value, ready for the next block: in the dc diff case
      // it goes from 2 to 5.
      EXPECT_EQ(pred, block[0]);
      if (c.status != 0) continue;
      // The block call leaves unfinished bits in the state; a separate flush pads them with ones.
      // It needs no block, predictor or tables.
      ASSERT_EQ(jprim_huff_encode_block(nullptr, out.data(), 64, &pos, nullptr, nullptr, nullptr, &es, 1), 0);
      EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + pos), c.bytes);
      // A flushed state must be empty, or stale bits would lead the next stream.
      EXPECT_EQ(es.bit_count, 0);
      EXPECT_EQ(es.accumulator, 0u);
    }
  }

  // Flush of 101 writes 0xBF; of nothing writes nothing.
  for (int tier = 0; tier < 4; ++tier) {
    TierScope scope(tier);
    const uint8_t counts[16] = {0, 0, 1};
    const uint8_t values[1] = {0};
    jprim_huff_encode_spec spec;
    ASSERT_EQ(jprim_huff_encode_spec_init(counts, values, &spec), 0);  // value 0 -> "000"
    // The built code 000 is replaced by hand, since the expected accumulator and byte below are
    // worked out for 101.
    spec.entries[0] = (3u << 16) | 5u;                                 // "101"
    jprim_huff_encode_state es;
    jprim_huff_encode_state_init(&es);
    uint8_t out[4] = {};
    int32_t pos = 0;
    int16_t zero = 0;
    ASSERT_EQ(jprim_huff_encode_value(&zero, out, 4, &pos, &spec, &es, 0), 0);
    EXPECT_EQ(es.bit_count, 3);
    // Pending bits sit at the top of a 24-bit field: 5 << 21 is 0xA00000.
    EXPECT_EQ(es.accumulator, 0xA00000u);
    ASSERT_EQ(jprim_huff_encode_value(nullptr, out, 4, &pos, nullptr, &es, 1), 0);
    EXPECT_EQ(pos, 1);
    // 101 followed by five padding ones is 1011 1111.
    EXPECT_EQ(out[0], 0xBF);
    // Nothing is pending after the first flush, so the position stays at 1. Null rows and zero
    // sizes are accepted when only flushing.
    ASSERT_EQ(jprim_huff_encode_lossless_row(nullptr, 0, 0, out, 4, &pos, nullptr, &es, 1), 0);
    EXPECT_EQ(pos, 1);
  }
}

TEST(JprimHuffCodes, TableBuildingAndArgumentChecks) {
  struct Case {
    std::vector<uint8_t> counts;
    jprim_status expected;
  };
  // A set is refused when it would use up the all-ones code. Two 1-bit codes are 0 and 1, which
  // does; one of 1 bit and one of 2 are 0 and 10, which leaves 11 free. 255 codes of 8 bits leave
  // only 0xFF. The empty set is accepted.
  const Case cases[] = {
      {{2}, -64},                                 // complete set of two
      {{1, 2}, -64},                              // complete set of three
      {{1, 1}, 0},                                // one code left free
      {{0, 0, 0, 0, 0, 0, 0, 0, 255, 2}, -64},    // 257 codes
      {{0, 0, 0, 0, 0, 0, 0, 255}, 0},            // all but the all-ones code
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
  };
  const std::vector<uint8_t> values = [] {
    // Longer than the 257 values the largest case names; the stored bytes wrap, so entry 256 is 0
    // again.
    std::vector<uint8_t> v(512);
    for (size_t i = 0; i < v.size(); ++i) v[i] = uint8_t(i);
    return v;
  }();
  for (int tier = 0; tier < 4; ++tier) {
    SCOPED_TRACE(tier);
    TierScope scope(tier);
    for (const Case& c : cases) {
      uint8_t counts[16] = {};
      std::copy(c.counts.begin(), c.counts.end(), counts);
      jprim_huff_encode_spec spec;
      EXPECT_EQ(jprim_huff_encode_spec_init(counts, values.data(), &spec), c.expected);
    }
    int32_t size = 0;
    EXPECT_EQ(jprim_huff_encode_spec_size(&size), 0);
    EXPECT_EQ(size, 1024);
    EXPECT_EQ(jprim_huff_encode_state_size(&size), 0);
    EXPECT_EQ(size, 1048);
    EXPECT_EQ(jprim_huff_encode_spec_size(nullptr), -8);
    EXPECT_EQ(jprim_huff_encode_state_size(nullptr), -8);
    EXPECT_EQ(jprim_huff_encode_state_init(nullptr), -8);
    jprim_huff_encode_state es;
    // Filled with a pattern first, so the zeros checked below must come from the init call.
    std::memset(&es, 0x5A, sizeof es);
    ASSERT_EQ(jprim_huff_encode_state_init(&es), 0);
    EXPECT_EQ(es.accumulator, 0u);
    EXPECT_EQ(es.bit_count | es.reserved0 | es.reserved1, 0);
    EXPECT_TRUE(std::all_of(std::begin(es.reserved_area), std::end(es.reserved_area), [](uint8_t b) { return b == 0; }));

    jprim_huff_encode_spec spec{};
    int16_t block[64] = {}, pred = 0;
    uint8_t out[32];
    int32_t pos = 0;
    // These three calls fix the order of the checks: a null buffer wins over a zero length, and a
    // zero length wins over a null position.
    EXPECT_EQ(jprim_huff_encode_block(block, nullptr, 0, &pos, &pred, &spec, &spec, &es, 0), -8);
    EXPECT_EQ(jprim_huff_encode_block(block, out, 0, nullptr, &pred, &spec, &spec, &es, 0), -6);
    EXPECT_EQ(jprim_huff_encode_block(block, out, 32, nullptr, &pred, &spec, &spec, &es, 0), -8);
    EXPECT_EQ(jprim_huff_encode_block(nullptr, out, 32, &pos, nullptr, nullptr, nullptr, &es, 1), 0);
    EXPECT_EQ(jprim_huff_encode_block(block, out, 32, &pos, &pred, nullptr, &spec, &es, 0), -8);
    // The bad length is reported ahead of the null value; with a valid length the next call gets
    // to the null.
    EXPECT_EQ(jprim_huff_encode_value(nullptr, out, -1, &pos, &spec, &es, 0), -6);
    EXPECT_EQ(jprim_huff_encode_value(nullptr, out, 32, &pos, &spec, &es, 0), -8);
    const int16_t* rows[5] = {block, block, block, block, nullptr};
    const jprim_huff_encode_spec* specs[5] = {&spec, &spec, &spec, &spec, nullptr};
    // Null rows give -8 although the width is 0 as well; with rows present the same width gives
    // -6.
    EXPECT_EQ(jprim_huff_encode_lossless_row(nullptr, 0, 5, out, 32, &pos, specs, &es, 0), -8);
    EXPECT_EQ(jprim_huff_encode_lossless_row(rows, 0, 5, out, 32, &pos, specs, &es, 0), -6);
    EXPECT_EQ(jprim_huff_encode_lossless_row(rows, 1, 0, out, 32, &pos, specs, &es, 0), -6);
    EXPECT_EQ(jprim_huff_encode_lossless_row(rows, 1, 5, out, 32, &pos, nullptr, &es, 0), -8);
    // The fifth component is not coded, so its null row is not looked at;
    // the all-empty table then has no code for category 0.
    EXPECT_EQ(jprim_huff_encode_lossless_row(rows, 1, 5, out, 32, &pos, specs, &es, 0), -64);
    // Row 2 is among the four that are coded, so a null there is an error, unlike the null in the
    // fifth place.
    rows[2] = nullptr;
    EXPECT_EQ(jprim_huff_encode_lossless_row(rows, 1, 5, out, 32, &pos, specs, &es, 0), -8);
  }
}

// Builds code lengths from symbol counts and compares them with results worked out by hand,
// including the limit of 16 bits and the place kept for the reserved entry 256.
TEST(JprimHuffCodes, OptimalLengthsWorkedValues) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int32_t>> counts;  // symbol, count
    jprim_status expected;
    // Entry i is the number of codes of i + 1 bits; the list is padded with zeros to 16 before the
    // comparison.
    std::vector<uint8_t> lengths;  // first entries of the 16
    std::vector<uint8_t> values;
  };
  std::vector<std::pair<int, int32_t>> fib20, fib33, all256;
  {
    int64_t a = 1, b = 2;
    for (int s = 0; s < 33; ++s) {
      (s < 20 ? fib20 : fib33).push_back({s, int32_t(a)});
      const int64_t c = a + b;
      a = b;
      b = c;
    }
    fib33.insert(fib33.begin(), fib20.begin(), fib20.end());
    for (int s = 0; s < 256; ++s) all256.push_back({s, 1});
  }
  std::vector<uint8_t> down19;
  for (int s = 19; s >= 0; --s) down19.push_back(uint8_t(s));
  std::vector<uint8_t> up256;
  for (int s = 0; s < 256; ++s) up256.push_back(uint8_t(s));
  // The reserved entry takes part as one more leaf. With 256 equal counts that makes 257 leaves:
  // 255 of 8 bits and two of 9, one of them reserved, hence 255 and 1. Twenty Fibonacci counts
  // form a chain 20 deep; cut to 16 bits, 13 codes keep lengths 1-13 and the other seven share
  // length 16 with the reserved one. Thirty-three counts make a chain 33 deep, which is refused.
  const std::vector<Case> cases = {
      {"one symbol", {{42, 9}}, 0, {1}, {42}},
      {"tie to the larger", {{3, 5}, {7, 5}}, 0, {1, 1}, {3, 7}},
      {"256 of one", all256, 0, {0, 0, 0, 0, 0, 0, 0, 255, 1}, up256},
      {"fibonacci 20", fib20, 0, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 7}, down19},
      {"fibonacci 33", fib33, -64, {}, {}},
      {"nothing", {}, 0, {}, {}},
      {"only the reserved entry and out-of-range counts", {{256, 5}, {1, -3}, {2, 2000000000}}, 0, {}, {}},
  };
  for (int tier = 0; tier < 4; ++tier) {
    SCOPED_TRACE(tier);
    TierScope scope(tier);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      std::vector<int32_t> counts(257, 0);
      for (auto [s, n] : c.counts) counts[size_t(s)] = n;
      const std::vector<int32_t> before = counts;
      uint8_t lengths[16];
      uint8_t values[256];
      // Entries the call fails to write would keep 0xEE and break the comparison with zeros.
      std::memset(lengths, 0xEE, 16);
      ASSERT_EQ(jprim_huff_build_lengths(counts.data(), lengths, values), c.expected);
      // The caller's counts must come back unchanged, also when the call fails.
      EXPECT_EQ(counts, before);
      if (c.expected != 0) continue;
      std::vector<uint8_t> want = c.lengths;
      want.resize(16, 0);
      EXPECT_EQ(std::vector<uint8_t>(lengths, lengths + 16), want);
      int n = 0;
      // The sum of the lengths is the number of symbols; values past it are not looked at.
      for (uint8_t l : lengths) n += l;
      EXPECT_EQ(std::vector<uint8_t>(values, values + n), c.values);
    }
    EXPECT_EQ(jprim_huff_build_lengths(nullptr, nullptr, nullptr), -8);
  }
}

// Counts the symbols a block would be coded with, without writing bits. DC counts go by category;
// AC counts go by run of zeros times 16 plus category.
TEST(JprimHuffCodes, StatisticsWorkedValues) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> coefficients;  // zigzag position, value
    int16_t predictor;
    jprim_status expected;
    std::vector<std::pair<int, int>> dc, ac;  // index, count
  };
  // In the 17 zeros case the run before position 18 becomes one 0xF0 for 16 zeros and then 0x12
  // for one zero and category 2; 300 follows directly as 0x09, and 0x00 ends the block. With the
  // last value at 63 there is no 0x00. In the final case 39 zeros have added two 0xF0 before the
  // value fails, and those counts stay.
  const std::vector<Case> cases = {
      {"equal to predictor", {{0, 7}}, 7, 0, {{0, 1}}, {{0x00, 1}}},
      {"last at 63", {{63, -1}}, 0, 0, {{0, 1}}, {{0xF0, 3}, {0xE1, 1}}},
      {"17 zeros", {{18, 3}, {19, 300}}, 0, 0, {{0, 1}}, {{0xF0, 1}, {0x12, 1}, {0x09, 1}, {0x00, 1}}},
      {"dc category 16", {{0, -32768}}, 32767, -63, {}, {}},
      {"ac category 15", {{40, 20000}}, 0, -63, {{0, 1}}, {{0xF0, 2}}},
  };
  for (int tier = 0; tier < 4; ++tier) {
    SCOPED_TRACE(tier);
    TierScope scope(tier);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      int16_t block[64] = {};
      for (auto [k, v] : c.coefficients) block[jprim_zigzag_order[k]] = int16_t(v);
      std::vector<int32_t> dc(17, 0), ac(256, 0), want_dc(17, 0), want_ac(256, 0);
      for (auto [i, n] : c.dc) want_dc[size_t(i)] = n;
      for (auto [i, n] : c.ac) want_ac[size_t(i)] = n;
      int16_t pred = c.predictor;
      EXPECT_EQ(jprim_huff_block_statistics(block, dc.data(), ac.data(), &pred), c.expected);
      // Holds after a failure too: in the dc category 16 case the difference is -65535, nothing is
      // counted, and the predictor still moves to -32768.
      EXPECT_EQ(pred, block[0]);
      EXPECT_EQ(dc, want_dc);
      EXPECT_EQ(ac, want_ac);
    }
    std::vector<int32_t> counts(17, 0);
    // The four values fall in categories 0, 1, 10 and 16. Unlike the block routine, this one
    // accepts category 16.
    for (int16_t v : {int16_t(0), int16_t(-1), int16_t(1000), int16_t(-32768)})
      ASSERT_EQ(jprim_huff_value_statistics(&v, counts.data()), 0);
    EXPECT_EQ(counts[0] + counts[1] + counts[10] + counts[16], 4);
    EXPECT_EQ(counts[16], 1);
    EXPECT_EQ(jprim_huff_value_statistics(nullptr, counts.data()), -8);
    int16_t block[64] = {}, pred = 0;
    EXPECT_EQ(jprim_huff_block_statistics(block, nullptr, counts.data(), &pred), -8);
  }
}

}  // namespace
