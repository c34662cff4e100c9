// Lossless prediction rows against their recurrences, and the fast lossless
// Huffman decoder's two forms against row 16 on random valid streams.
#include <random>
#include <vector>

#include "core/jprim/jprim_losslesshuff.h"
#include "jprim_test_util.h"

using namespace jprim_test;

namespace {

// The shift count is masked to 0..31, so a point transform at or above the precision still gives a
// defined shift: p = 2, pt = 2 shifts by 31, and the cast to 16 bits leaves 0. Ordinary inputs
// give half the sample range after the point transform: 8, 0 gives 128 and 12, 2 gives 512.
uint16_t start_of(int p, int pt) { return uint16_t(uint32_t{1} << (uint32_t(p - pt - 1) & 31)); }

// ra is the left neighbour, rb the sample above and rc the one above left, in the order the row
// test passes them. They are signed 16-bit values that widen to int before the sums, so nothing
// wraps here and the halving shifts act on signed numbers. The result may need more than 16 bits;
// the caller narrows it only after subtracting.
int32_t predict(int predictor, int16_t ra, int16_t rb, int16_t rc) {
  switch (predictor) {
    case 1: return ra;
    case 2: return rb;
    case 3: return rc;
    case 4: return ra + rb - rc;
    case 5: return ra + ((rb - rc) >> 1);
    case 6: return rb + ((ra - rc) >> 1);
    default: return (ra + rb) >> 1;
  }
}

// Differences are checked against the formula first and then fed back through the matching
// reconstruct call, which must return the source samples exactly. One set of random samples thus
// covers both directions for each count, offset and precision.
TEST(JprimLossless, RowsEqualTheRecurrences) {
  std::mt19937 rng(5);
  // The 16 spare elements in d and r leave room for the shifted rows: the largest use is offset 7
  // plus count 33, or 40 elements. The inputs s and above keep their 16-byte alignment, so only
  // the difference and reconstructed rows move off the boundary.
  alignas(16) int16_t s[64], above[64], d[64 + 16], r[64 + 16];
  for (int tier = 0; tier < 4; ++tier) {
    SCOPED_TRACE(tier);
    TierScope scope(tier);
    for (int count : {1, 15, 16, 17, 33})
      for (int offset : {0, 1, 7}) {  // 0, 2 and 14 bytes past a 16-byte boundary
        for (int precision : {8, 12, 16}) {
          const uint32_t mask = precision == 16 ? 0xFFFF : (1u << precision) - 1;
          for (int i = 0; i < count; ++i) {
            // At precision 16 the cast makes samples from 32768 up negative, which brings signed
            // wrap-around into the comparison; at 8 and 12 bits the samples stay non-negative.
            s[i] = int16_t(rng() & mask);
            above[i] = int16_t(rng() & mask);
          }
          int16_t* dd = d + offset;
          int16_t* rr = r + offset;
          // First rows.
          for (int pt : {0, 2}) {
            // The samples are not shifted by pt; it only changes the start value that predicts
            // sample 0. With precision 8 and pt 2 that value is 32, and later samples are still
            // predicted by their left neighbour.
            const uint16_t start = start_of(precision, pt);
            ASSERT_EQ(jprim_lossless_diff_first_row(s, dd, count, precision, pt), 0);
            for (int i = 0; i < count; ++i)
              ASSERT_EQ(dd[i], int16_t(uint16_t(s[i] - (i ? s[i - 1] : int16_t(start))))) << i;
            ASSERT_EQ(jprim_lossless_reconstruct_first_row(dd, rr, count, precision, pt), 0);
            ASSERT_EQ(std::memcmp(rr, s, size_t(count) * 2), 0);
          }
          // Other rows, every predictor.
          for (int predictor = 1; predictor <= 7; ++predictor) {
            SCOPED_TRACE(predictor);
            ASSERT_EQ(jprim_lossless_diff_row(s, above, dd, count, predictor), 0);
            for (int i = 0; i < count; ++i) {
              // Sample 0 has no left or above-left neighbour, so it is predicted from above[0]
              // whatever the predictor number. Only from index 1 on does the predictor choose the
              // formula.
              const int32_t px = i == 0 ? above[0] : predict(predictor, s[i - 1], above[i], above[i - 1]);
              ASSERT_EQ(dd[i], int16_t(uint16_t(s[i] - px)));
            }
            ASSERT_EQ(jprim_lossless_reconstruct_row(dd, above, rr, count, predictor), 0);
            ASSERT_EQ(std::memcmp(rr, s, size_t(count) * 2), 0);
          }
        }
      }
  }
}

TEST(JprimLossless, WorkedValuesAndChecks) {
  for (int tier = 0; tier < 4; ++tier) {
    SCOPED_TRACE(tier);
    TierScope scope(tier);
    // At precision 8 the start value is 128, so the differences 5, -2, 0 accumulate to 133, 131,
    // 131.
    int16_t d[3] = {5, -2, 0}, r[3];
    ASSERT_EQ(jprim_lossless_reconstruct_first_row(d, r, 3, 8, 0), 0);
    EXPECT_EQ(r[0], 133);
    EXPECT_EQ(r[1], 131);
    EXPECT_EQ(r[2], 131);
    const struct {
      int p, pt;
      uint16_t start;
    } starts[] = {{8, 0, 128}, {12, 2, 512}, {16, 0, 32768}, {2, 2, 0}, {2, 5, 0}};
    for (auto st : starts) {
      // A zero difference makes the single output sample equal to the start value itself. out
      // begins at 1, which matches none of the expected starts, so an unwritten output would be
      // noticed.
      int16_t zero = 0, out = 1;
      ASSERT_EQ(jprim_lossless_reconstruct_first_row(&zero, &out, 1, st.p, st.pt), 0);
      EXPECT_EQ(uint16_t(out), st.start);
    }
    // Wrap-around: 65535 + 1 = 0; s[i] = -32768 after 1 gives 32767.
    int16_t above[2] = {-1, 0}, one[2] = {1, 0}, out[2];
    ASSERT_EQ(jprim_lossless_reconstruct_row(one, above, out, 1, 2), 0);
    EXPECT_EQ(out[0], 0);
    // With predictor 1 the second difference is -32768 - 1 = -32769, which wraps to 32767 in 16
    // bits.
    int16_t s2[2] = {1, -32768}, d2[2];
    ASSERT_EQ(jprim_lossless_diff_row(s2, above, d2, 2, 1), 0);
    EXPECT_EQ(d2[1], 32767);
    // Predictor 7 at precision 16 halves signed: 40000 and 20000 predict 62768.
    int16_t a7[2] = {0, int16_t(20000)}, dz[2] = {int16_t(40000), 0}, r7[2];
    ASSERT_EQ(jprim_lossless_reconstruct_row(dz, a7, r7, 2, 7), 0);
    EXPECT_EQ(uint16_t(r7[1]), 62768);
    // Here both neighbours are positive and their sum, 50000, exceeds the signed 16-bit range. The
    // expected 25000 needs the sum held in more than 16 bits before halving; a wrapped sum of
    // -15536 would give -7768.
    int16_t dz2[2] = {30000, 0};
    ASSERT_EQ(jprim_lossless_reconstruct_row(dz2, a7, r7, 2, 7), 0);
    EXPECT_EQ(r7[1], 25000);
    // Checks and their order; nothing written on failure.
    int16_t buf[2] = {7, 7};
    // Several rows break more than one rule, and the status shows which check wins: a null pointer
    // (-8) comes before a zero count (-6), which comes before a bad precision or point transform
    // (-5). Precisions 1 and 17 sit just outside the accepted 2..16 seen in this test.
    const struct {
      const int16_t* a;
      int16_t* b;
      int count, p, pt;
      jprim_status status;
    } first[] = {{nullptr, buf, 0, 1, -1, -8}, {d, buf, 0, 1, 0, -6}, {d, buf, 1, 1, 0, -5},
                 {d, buf, 1, 17, 0, -5},       {d, buf, 1, 8, -1, -5}};
    for (auto c : first) {
      EXPECT_EQ(jprim_lossless_diff_first_row(c.a, c.b, c.count, c.p, c.pt), c.status);
      EXPECT_EQ(jprim_lossless_reconstruct_first_row(c.a, c.b, c.count, c.p, c.pt), c.status);
    }
    for (int predictor : {0, 8}) {
      EXPECT_EQ(jprim_lossless_diff_row(d, above, buf, 1, predictor), -5);
      EXPECT_EQ(jprim_lossless_reconstruct_row(d, above, buf, 1, predictor), -5);
    }
    // The row calls keep the same order: null beats both the zero count and predictor 0, and the
    // zero count beats predictor 0.
    EXPECT_EQ(jprim_lossless_reconstruct_row(d, nullptr, buf, 0, 0), -8);
    EXPECT_EQ(jprim_lossless_reconstruct_row(d, above, buf, 0, 0), -6);
    EXPECT_EQ(buf[0], 7);
  }
}

// --- the fast lossless Huffman decoder --------------------------------------------

struct Table {
  uint8_t lengths[16] = {};
  std::vector<uint8_t> categories;
  uint32_t codes[17] = {};
  int code_len[17] = {};
  void finish() {
    // Codes are assigned canonically: consecutive values within one length, then a left shift when
    // moving to the next. The counts 1, 1, 1, 1 of table_b yield 0, 10, 110 and 1110, which leaves
    // 1111 unassigned.
    uint32_t code = 0;
    int n = 0;
    for (int l = 1; l <= 16; ++l) {
      for (int i = 0; i < lengths[l - 1]; ++i) {
        code_len[n] = l;
        codes[n++] = code++;
      }
      code <<= 1;
    }
  }
  int count() const { return int(categories.size()); }
};

// The DC table that cjpeg writes for lossless data, all categories 0..16,
// with codes up to 9 bits; and a second one whose long codes clash-free.
Table table_a() {
  Table t;
  // Seventeen codes: category 0 gets 00, categories 1 to 5 get 010 to 110, and each later category
  // gets one more bit. Category 16 ends up with 14 bits, thirteen ones and a zero, so it exercises
  // codes longer than one byte.
  const uint8_t l[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0};
  std::memcpy(t.lengths, l, 16);
  t.categories = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  t.finish();
  return t;
}
Table table_b() {
  Table t;
  const uint8_t l[16] = {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  std::memcpy(t.lengths, l, 16);
  // Only these four categories can be encoded with this table, so the random stream must draw its
  // values from the list of the component's own table.
  t.categories = {0, 16, 3, 1};
  t.finish();
  return t;
}

// Packs bits most significant first into bytes, with a zero byte stuffed after each 0xFF as JPEG
// entropy-coded data requires. acc holds the n bits not yet written; both return to zero when a
// byte is complete, so values can start at any bit position.
struct Writer {
  std::vector<uint8_t> bytes;
  uint32_t acc = 0;
  int n = 0;
  void put(uint32_t v, int len) {
    for (int i = len - 1; i >= 0; --i) {
      acc = (acc << 1) | ((v >> i) & 1);
      if (++n == 8) {
        bytes.push_back(uint8_t(acc));
        if (acc == 0xFF) bytes.push_back(0);
        acc = n = 0;
      }
    }
  }
  // Writes the code for the difference's category, then its extra bits. The category is the bit
  // length of the magnitude, and a negative value is stored as d + 2^cat - 1: -3 has category 2
  // and extra bits 00, while +2 has the same category and bits 10.
  void value(const Table& t, int16_t diff) {
    int cat = 0;
    const int32_t d = diff;
    // -32768 is category 16, which has no extra bits because it stands for this one value.
    if (d == -32768) {
      cat = 16;
    } else {
      uint32_t m = uint32_t(d < 0 ? -d : d);
      while (m) {
        ++cat;
        m >>= 1;
      }
    }
    // The search has no end test, so the category must be present in the table.
    int index = 0;
    while (t.categories[size_t(index)] != cat) ++index;
    put(t.codes[index], t.code_len[index]);
    if (cat > 0 && cat < 16) put(uint32_t(d < 0 ? d + (1 << cat) - 1 : d), cat);
  }
  // Fills the last partial byte with ones, adding nothing if the stream already ends on a byte
  // boundary. Call it once, after the last value, since the zero padding becomes part of the
  // stream.
  std::vector<uint8_t> done() {
    while (n) put(1, 1);
    bytes.insert(bytes.end(), 64, 0);  // the padding the codec keeps ahead
    return bytes;
  }
};

// A single encoded stream is decoded by row 16 and by both fast forms, and each result is compared
// with the values that were written. The three rows follow one another without byte alignment, so
// each decoder has to carry its leftover bits from row to row.
TEST(JprimLosslessHuffman, FormsAndRow16Agree) {
  const Table a = table_a(), b = table_b();
  std::mt19937 rng(9);
  for (int components : {1, 3, 4}) {
    SCOPED_TRACE(components);
    // Slots: 0 = a, 1 = b, 2 and 3 empty (component 2 and 3 fall back to slot 0).
    const int32_t table_count = 4;
    const int32_t code_counts[4] = {a.count(), b.count(), 0, 0};
    const uint8_t* cats[4] = {a.categories.data(), b.categories.data(), nullptr, nullptr};
    const uint8_t* lens[4] = {a.lengths, b.lengths, nullptr, nullptr};
    // Records the table each component is really coded with, and so encodes the fallback of
    // components 2 and 3 to slot 0. The writer and row 16's spec pointers follow the same mapping.
    const Table* used[4] = {&a, &b, &a, &a};
    std::vector<uint8_t> block1(size_t(jprim_lossless_huff_size(table_count, code_counts)));
    std::vector<uint8_t> block2(size_t(jprim_lossless_huff_size_lut16(table_count, code_counts)));
    // Both sizes are a fixed 1184 bytes, plus a lookup area for each non-empty slot, plus 8 bytes
    // per code. The two empty slots add nothing.
    EXPECT_EQ(block1.size(), size_t(1184 + 2 * 2560 + 8 * (17 + 4)));
    EXPECT_EQ(block2.size(), size_t(1184 + 2 * 262140 + 8 * (17 + 4)));
    auto* d1 = reinterpret_cast<jprim_lossless_huff_decoder*>(block1.data());
    auto* d2 = reinterpret_cast<jprim_lossless_huff_decoder*>(block2.data());
    ASSERT_EQ(jprim_lossless_huff_init(table_count, code_counts, cats, lens, d1), 0);
    ASSERT_EQ(jprim_lossless_huff_init_lut16(table_count, code_counts, cats, lens, d2), 0);
    // Row 16's tables for the same slots.
    jprim_huff_decode_spec spec_a, spec_b;
    ASSERT_EQ(jprim_huff_decode_spec_init(a.lengths, a.categories.data(), &spec_a), 0);
    ASSERT_EQ(jprim_huff_decode_spec_init(b.lengths, b.categories.data(), &spec_b), 0);
    const jprim_huff_decode_spec* specs[4] = {&spec_a, &spec_b, &spec_a, &spec_a};

    const int samples = 37, rows = 3;
    // Values are interleaved: component c of sample j in a row is at (row * samples + j) *
    // components + c, the index used in all the comparisons below.
    std::vector<int16_t> expected(size_t(samples * components * rows));
    Writer w;
    for (size_t i = 0; i < expected.size(); ++i) {
      const int c = int(i % size_t(components));
      const Table& t = *used[c];
      const int cat = t.categories[rng() % t.categories.size()];
      int16_t v;
      if (cat == 0) v = 0;
      else if (cat == 16) v = -32768;
      else {
        // A category from 1 to 15 covers magnitudes from 2^(cat-1) to 2^cat - 1, so category 3
        // yields 4 to 7. The sign is drawn separately, and the largest magnitude, 32767, fits in
        // int16_t.
        const int32_t m = (1 << (cat - 1)) + int32_t(rng() % uint32_t(1 << (cat - 1)));
        v = int16_t(rng() & 1 ? m : -m);
      }
      expected[i] = v;
      w.value(t, v);
    }
    const std::vector<uint8_t> data = w.done();
    // Row 16 on every tier.
    for (int tier = 0; tier < 4; ++tier) {
      TierScope scope(tier);
      // The state and position are set up once per tier and reused for all rows, because a row may
      // end in the middle of a byte.
      jprim_huff_decode_state state;
      jprim_huff_decode_state_init(&state);
      int32_t position = 0, marker = 0;
      std::vector<int16_t> out(size_t(samples * 4));
      for (int row = 0; row < rows; ++row) {
        int16_t* rp[4] = {&out[0], &out[size_t(samples)], &out[size_t(2 * samples)], &out[size_t(3 * samples)]};
        ASSERT_EQ(jprim_huff_decode_lossless_row(data.data(), int32_t(data.size()), &position, rp, samples,
                                                 components, &marker, specs, &state),
                  0);
        for (int j = 0; j < samples; ++j)
          for (int c = 0; c < components; ++c)
            ASSERT_EQ(rp[c][j], expected[size_t((row * samples + j) * components + c)]) << tier << " " << row;
      }
    }
    // Both forms, difference kernels.
    for (auto* decoder : {d1, d2}) {
      const bool direct = decoder == d2;
      // The decoder blocks are used for several passes over the same stream. Leftover bits from
      // the previous pass must be dropped before starting again at the first byte, but kept
      // between the rows of one pass.
      jprim_lossless_reset_bits(decoder);
      const uint8_t* position = data.data();
      for (int row = 0; row < rows; ++row) {
        std::vector<int16_t> out(size_t(samples * 4));
        int16_t* rp[4] = {&out[0], &out[size_t(samples)], &out[size_t(2 * samples)], &out[size_t(3 * samples)]};
        *jprim_lossless_input_position(decoder) = position;
        jprim_status st;
        if (components == 1)
          st = direct ? jprim_lossless_decode_diffs_1comp_lut16(samples, 0, decoder, position, rp[0])
                      : jprim_lossless_decode_diffs_1comp(samples, 0, decoder, position, rp[0]);
        else if (components == 3)
          st = direct ? jprim_lossless_decode_diffs_3comp_lut16(samples, 9, decoder, position, rp)
                      : jprim_lossless_decode_diffs_3comp(samples, decoder, position, rp);
        else
          st = direct ? jprim_lossless_decode_diffs_4comp_lut16(samples, 9, decoder, position, rp)
                      : jprim_lossless_decode_diffs_4comp(samples, decoder, position, rp);
        ASSERT_EQ(st, 0);
        // The kernel leaves its stopping point in the decoder. The next row resumes from there,
        // together with the bits still held in the decoder.
        position = *jprim_lossless_input_position(decoder);
        for (int j = 0; j < samples; ++j)
          for (int c = 0; c < components; ++c)
            ASSERT_EQ(rp[c][j], expected[size_t((row * samples + j) * components + c)]) << direct << " " << row;
      }
    }
    // Predictor-1 kernels (16-bit) against a running sum of the differences.
    for (auto* decoder : {d1, d2}) {
      const bool direct = decoder == d2;
      jprim_lossless_reset_bits(decoder);
      const uint8_t* position = data.data();
      // A restart value of 1 makes the first row begin from 32768. The kernel clears it, so the
      // later rows take their first prediction from the row before.
      int32_t restart = 1;
      std::vector<uint16_t> previous_first(static_cast<size_t>(components), 0);
      for (int row = 0; row < rows; ++row) {
        std::vector<uint16_t> out(size_t(samples * components));
        *jprim_lossless_input_position(decoder) = position;
        jprim_status st;
        if (components == 1)
          st = direct ? jprim_lossless_decode_pred1_1comp_16bit_lut16(samples, 0, decoder, position, out.data(), &restart)
                      : jprim_lossless_decode_pred1_1comp_16bit(samples, 0, decoder, position, out.data(), &restart, 16);
        else if (components == 3)
          st = direct ? jprim_lossless_decode_pred1_3comp_16bit_lut16(samples, decoder, position, out.data(), &restart)
                      : jprim_lossless_decode_pred1_3comp_16bit(samples, decoder, position, out.data(), &restart);
        else
          st = direct ? jprim_lossless_decode_pred1_4comp_16bit_lut16(samples, decoder, position, out.data(), &restart)
                      : jprim_lossless_decode_pred1_4comp_16bit(samples, decoder, position, out.data(), &restart);
        ASSERT_EQ(st, 0);
        EXPECT_EQ(restart, 0);
        position = *jprim_lossless_input_position(decoder);
        for (int c = 0; c < components; ++c) {
          // Within a row each sample is predicted by its left neighbour, but the first one by the
          // first sample of the row above. That is why only the value at j == 0 is saved for the
          // next row.
          uint16_t v = row == 0 ? 32768 : previous_first[size_t(c)];
          for (int j = 0; j < samples; ++j) {
            v = uint16_t(v + uint16_t(expected[size_t((row * samples + j) * components + c)]));
            if (j == 0) previous_first[size_t(c)] = v;
            ASSERT_EQ(out[size_t(j * components + c)], v) << direct << " " << row << " " << c << " " << j;
          }
        }
      }
    }
  }
}

TEST(JprimLosslessHuffman, SmallKernelsAndBitPositions) {
  const Table a = table_a();
  const int32_t counts[1] = {a.count()};
  const uint8_t* cats[1] = {a.categories.data()};
  const uint8_t* lens[1] = {a.lengths};
  std::vector<uint8_t> block(size_t(jprim_lossless_huff_size(1, counts)));
  auto* d = reinterpret_cast<jprim_lossless_huff_decoder*>(block.data());
  ASSERT_EQ(jprim_lossless_huff_init(1, counts, cats, lens, d), 0);
  // Category 2 (code "011") for -3 ("00"), then category 2 for +2 ("10"),
  // category 1 ... : 8-bit predictor-1 rows of one sample each.
  Writer w;
  w.value(a, -3);
  w.value(a, 2);
  const std::vector<uint8_t> data = w.done();
  int32_t restart = 1;
  uint8_t s = 0;
  const uint8_t* pos = data.data();
  ASSERT_EQ(jprim_lossless_decode_pred1_1comp_8bit(1, 0, d, pos, &s, &restart), 0);
  // The start value 128 plus the difference -3.
  EXPECT_EQ(s, 125);
  EXPECT_EQ(restart, 0);
  // 5 bits read: the position stays on byte 0 with 3 bits left.
  EXPECT_EQ(d->input_position, data.data());
  EXPECT_EQ(d->bits_left, 3);
  ASSERT_EQ(jprim_lossless_decode_pred1_1comp_8bit(1, 0, d, d->input_position, &s, &restart), 0);
  // The second row adds +2 to the 125 of the row before. Ten bits have now been used, eight from
  // byte 0 and two from byte 1, which leaves six.
  EXPECT_EQ(s, 127);
  EXPECT_EQ(d->input_position, data.data() + 1);
  EXPECT_EQ(d->bits_left, 6);
  // Precision 12 starts from 2048.
  jprim_lossless_reset_bits(d);
  restart = 1;
  uint16_t s16 = 0;
  ASSERT_EQ(jprim_lossless_decode_pred1_1comp_16bit(1, 0, d, data.data(), &s16, &restart, 12), 0);
  EXPECT_EQ(s16, 2045);
  // The byte after a data 0xFF is skipped whatever it is: stuffed zeros and
  // marker codes alike.
  Writer w2;
  // The code for -32768 begins with thirteen ones, so the first byte of the stream is already 0xFF
  // and a stuffed byte follows it. The count below makes sure the replacement really took place.
  const int16_t values[4] = {-32768, 5, -32768, 100};
  for (int16_t v : values) w2.value(a, v);
  std::vector<uint8_t> stuffed = w2.done();
  int ff = 0;
  for (size_t i = 0; i + 1 < stuffed.size(); ++i)
    if (stuffed[i] == 0xFF) {
      stuffed[i + 1] = 0xD3;
      ++ff;
      ++i;
    }
  EXPECT_GT(ff, 0);
  for (int form = 0; form < 2; ++form) {
    std::vector<uint8_t> blk(size_t(form ? jprim_lossless_huff_size_lut16(1, counts) : jprim_lossless_huff_size(1, counts)));
    auto* dd = reinterpret_cast<jprim_lossless_huff_decoder*>(blk.data());
    ASSERT_EQ(form ? jprim_lossless_huff_init_lut16(1, counts, cats, lens, dd) : jprim_lossless_huff_init(1, counts, cats, lens, dd), 0);
    int16_t got[4];
    ASSERT_EQ(form ? jprim_lossless_decode_diffs_1comp_lut16(4, 0, dd, stuffed.data(), got)
                   : jprim_lossless_decode_diffs_1comp(4, 0, dd, stuffed.data(), got), 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], values[i]) << form;
  }
  // A pattern that is no code: -2 in the byte-lookahead form.
  const Table b = table_b();
  const int32_t cb[1] = {b.count()};
  const uint8_t* catb[1] = {b.categories.data()};
  const uint8_t* lenb[1] = {b.lengths};
  std::vector<uint8_t> block_b(size_t(jprim_lossless_huff_size(1, cb)));
  auto* db = reinterpret_cast<jprim_lossless_huff_decoder*>(block_b.data());
  ASSERT_EQ(jprim_lossless_huff_init(1, cb, catb, lenb, db), 0);
  int16_t diffs[8];
  // The byte after 0xFF is dropped, so the decoder sees sixteen ones, while the longest code in
  // table_b is 1110. The zero bytes that follow leave room for reading ahead.
  const uint8_t bad[16] = {0xFF, 0x00, 0xFF, 0x00};  // "1111...": no code in b
  EXPECT_EQ(jprim_lossless_decode_diffs_1comp(1, 0, db, bad, diffs), -2);
}

TEST(JprimLosslessHuffman, BuildersRefuseBadTables) {
  const Table a = table_a();
  struct Case {
    const char* name;
    std::vector<uint8_t> lengths;  // 16 counts
    std::vector<uint8_t> categories;
    // Expected statuses of the byte-lookahead builder and of the 16-bit lookup builder. They
    // differ where a table is a valid code but does not fit the lookahead layout, as with clashing
    // long codes or more than 17 codes.
    jprim_status lookahead, direct;
  } cases[] = {
      {"category 17", {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 17}, -3, -3},
      {"three codes of length 1", {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 2}, -2, -2},
      {"lengths exceed the codes", {1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 1}, -2, -2},
      {"long codes clash", {0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 0, 0, 0, 0, 0, 0}, {1, 2, 3}, -3, 0},
      // Codes 0..3 of length 10 and 8 of length 11 share the second-level index 0.
      {"lengths 10 and 11 clash", {0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 1, 0, 0, 0, 0, 0}, {1, 2, 3, 4, 5}, -3, 0},
      {"eighteen codes", {0, 0, 0, 0, 18, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0}, -3, 0},
      {"valid", {0, 1, 5, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0}, a.categories, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t counts[1] = {int32_t(c.categories.size())};
    const uint8_t* cats[1] = {c.categories.data()};
    const uint8_t* lens[1] = {c.lengths.data()};
    std::vector<uint8_t> b1(size_t(jprim_lossless_huff_size(1, counts)));
    std::vector<uint8_t> b2(size_t(jprim_lossless_huff_size_lut16(1, counts)));
    EXPECT_EQ(jprim_lossless_huff_init(1, counts, cats, lens, reinterpret_cast<jprim_lossless_huff_decoder*>(b1.data())),
              c.lookahead);
    EXPECT_EQ(jprim_lossless_huff_init_lut16(1, counts, cats, lens,
                                             reinterpret_cast<jprim_lossless_huff_decoder*>(b2.data())),
              c.direct);
  }
  // A table count of zero is refused with -1 even though all the pointers are null, while the size
  // call accepts it and returns just the fixed part.
  EXPECT_EQ(jprim_lossless_huff_init(0, nullptr, nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(jprim_lossless_huff_size(0, nullptr), 1184);
}

}  // namespace
