// LZW: code widths, table states, strips, damage, and libtiff's strips.
#include <gtest/gtest.h>

#include "core/lzw/cip_reconstructdiff.h"
#include "core/lzw/cip_recoverhorizontaldifference8.h"
#include "decode_corpus.h"
#include "decode_test_jobs.h"

using namespace cip;
using namespace cip_test;
using namespace decode_jobs;

namespace {

// Packs codes of varying width, most or least significant bit first.
class CodeWriter {
 public:
  // The flag holds for the whole stream and must agree with the decoder's bit order: true goes
  // with bit_order 0, false with 1.
  explicit CodeWriter(bool msb_first) : msb_(msb_first) {}
  // Appends the low width bits of code at bit position count_, so codes cross byte borders without
  // padding. With msb_first true, put(256, 9) gives 0x80 0x00, and the next code starts at the
  // second bit of the second byte. The writer keeps no table, so the caller must widen the codes
  // exactly when the decoder does.
  void put(uint32_t code, int width) {
    for (int i = 0; i < width; ++i) {
      int bit = msb_ ? (code >> (width - 1 - i)) & 1 : (code >> i) & 1;
      if (count_ % 8 == 0) bytes_.push_back(0);
      // The place in the newest byte counts from its top bit or from its bottom bit. With
      // msb_first false, the 3-bit codes 4 and 1 set bits 2 and 3 and give 0x0C.
      if (bit) bytes_.back() |= msb_ ? 0x80 >> (count_ % 8) : 1 << (count_ % 8);
      ++count_;
    }
  }
  // Returned by reference because a test takes begin() and end() from two calls; copies would give
  // iterators into different vectors.
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  // The bytes as GIF sub-blocks of at most 255 bytes, ended by an empty one.
  std::vector<uint8_t> sub_blocks(size_t size = 255) const {
    std::vector<uint8_t> out;
    // The size must be 1 to 255: zero would never advance the loop, and a larger one would not fit
    // the length byte.
    for (size_t i = 0; i < bytes_.size(); i += size) {
      size_t n = std::min(size, bytes_.size() - i);
      out.push_back(static_cast<uint8_t>(n));
      out.insert(out.end(), bytes_.begin() + i, bytes_.begin() + i + n);
    }
    out.push_back(0);
    return out;
  }

 private:
  bool msb_;
  uint64_t count_ = 0;
  std::vector<uint8_t> bytes_;
};

Outcome decode_bytes(const std::vector<uint8_t>& data, uint64_t width, uint64_t height, uint64_t min_code_size = 8,
                     bool tiff = true, int32_t bit_order = 0, int32_t rows_per_strip = 0,
                     const std::vector<unsigned int>& counts = {}) {
  return run([&](TestManager& m) -> CIP_Engine* {
    CIP_Header header(&m);
    make_header(header, width, height);
    // Declared before the option, which takes its address, so that the list is destroyed after the
    // option.
    CIP_Vector<unsigned int> list(&m);
    list.assign(counts.begin(), counts.end());
    CIP_DecodeLZWOption option(&m, min_code_size, tiff, bit_order, false, rows_per_strip, &list);
    return lzw_from_bytes(m, header, data, option);
  });
}

TEST(LZWDecoder, StringNotYetInTheTable) {
  // A, then the code being defined: A + first byte of A.
  CodeWriter w(true);
  // 65 gives one byte and adds no entry. 258 is then the next free code and gives two bytes, 259
  // likewise gives three: 1 + 2 + 3 = 6.
  for (uint32_t code : {256u, 65u, 258u, 259u, 257u}) w.put(code, 9);
  Outcome o = decode_bytes(w.bytes(), 6, 1);
  EXPECT_TRUE(o.ok) << o.text;
  EXPECT_EQ(o.bytes, std::vector<uint8_t>(6, 65));
}

TEST(LZWDecoder, CodesWidenEarlyForTiffAndOnTimeForGif) {
  // 300 literals: after the clear code the width grows by one when the next
  // free code reaches 511 (TIFF) or 512 (GIF).
  struct Case {
    bool tiff;
    uint32_t widen_at;
  } cases[] = {{true, 511}, {false, 512}};
  for (const Case& c : cases) {
    CodeWriter w(c.tiff);
    std::vector<uint8_t> expected;
    w.put(256, 9);
    uint32_t next_free = 258;
    int width = 9;
    for (uint32_t i = 0; i < 300; ++i) {
      uint32_t literal = (i * 37) & 0xFF;
      w.put(literal, width);
      expected.push_back(static_cast<uint8_t>(literal));
      // The first literal after a clear adds no entry, hence i > 0. The count goes from 258 to 511
      // at i = 253, so literal 254 is the first of 10 bits for TIFF; for GIF it is literal 255.
      if (i > 0 && ++next_free == c.widen_at) ++width;
    }
    w.put(257, width);
    // The GIF stream is 346 bytes long, cut into blocks of 100, 100, 100 and 46, so some codes
    // have their bits in two blocks.
    std::vector<uint8_t> data = c.tiff ? w.bytes() : w.sub_blocks(100);
    Outcome o = decode_bytes(data, 300, 1, 8, c.tiff, c.tiff ? 0 : 1);
    EXPECT_TRUE(o.ok) << c.tiff << " " << o.text;
    EXPECT_EQ(o.bytes, expected) << c.tiff;
  }
}

// Literals until the TIFF table is full at 12 bits, then a clear code (or not)
// and a few 9-bit literals.
std::vector<uint8_t> full_table_stream(bool clear, std::vector<uint8_t>& expected) {
  CodeWriter w(true);
  w.put(256, 9);
  uint32_t next_free = 258;
  int width = 9;
  uint32_t i = 0;
  // The first literal adds nothing and the next 3837 take the count from 258 to 4095, so 3838
  // literals are written.
  for (; next_free < 4095; ++i) {
    w.put(i & 0xFF, width);
    expected.push_back(static_cast<uint8_t>(i));
    // Widens at 511, 1023 and 2047. At 4095 the width stays 12, the largest that LZW codes have
    // here.
    if (i > 0 && ++next_free == (1u << width) - 1 && width < 12) ++width;
  }
  // The clear code itself still has the old width of 12 bits; just the codes after it go back to
  // 9.
  if (clear) w.put(256, 12);
  for (uint32_t k = 0; k < 4; ++k) {
    w.put(k, clear ? 9 : 12);
    expected.push_back(static_cast<uint8_t>(k));
  }
  return w.bytes();
}

TEST(LZWDecoder, FullTableNeedsAClearCode) {
  std::vector<uint8_t> expected;
  std::vector<uint8_t> data = full_table_stream(true, expected);
  Outcome o = decode_bytes(data, expected.size(), 1);
  EXPECT_TRUE(o.ok) << o.text;
  EXPECT_EQ(o.bytes, expected);

  // full_table_stream appends to the list, so the first run's bytes must go before it is used
  // again.
  expected.clear();
  data = full_table_stream(false, expected);
  // Here the expected bytes serve for the image width alone, as the job has to fail.
  o = decode_bytes(data, expected.size(), 1);
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.code, 0x80400000u);
  EXPECT_EQ(o.text, "CIP_DecodeLZWEngine::execute()");
}

TEST(LZWDecoder, GifSubBlocksWithSmallCodes) {
  // m = 2: clear 4, end 5, codes of 3 bits growing to 4 when code 8 is next.
  CodeWriter w(false);
  w.put(4, 3);
  w.put(1, 3);
  w.put(1, 3);  // adds 6 = 1 1
  w.put(6, 3);  // adds 7 = 1 1; the next free code 8 needs 4 bits
  w.put(0, 4);
  w.put(5, 4);
  // The 20 bits make three bytes, 4C 0C 05, each in a block of its own. The second 1 takes bits 6
  // to 8 and so is split by a length byte.
  Outcome o = decode_bytes(w.sub_blocks(1), 5, 1, 2, false, 1);
  EXPECT_TRUE(o.ok) << o.text;
  EXPECT_EQ(o.bytes, (std::vector<uint8_t>{1, 1, 1, 1, 0}));
}

TEST(LZWDecoder, RefusedSetups) {
  struct Case {
    uint64_t min_code_size;
    int32_t bit_order;
    int32_t rows_per_strip;
    const char* text;
  } cases[] = {
      {12, 0, 0, "CIP_LZWDecoderImpl::initiate()"},
      {~0ull, 0, 0, "CIP_LZWDecoderImpl::initiate()"},
      {8, 2, 0, "CIP_DecodeLZWEngine::initiate()"},
      {8, -1, 0, "CIP_DecodeLZWEngine::initiate()"},
      {8, 0, -7, "CIP_DecodeLZWEngine::initiate()"},
  };
  // These bytes are a 9-bit clear code, most significant bit first, so the stream starts validly
  // and the refusal comes from the setup.
  std::vector<uint8_t> data = {0x80, 0x00};
  for (const Case& c : cases) {
    Outcome o = decode_bytes(data, 4, 1, c.min_code_size, true, c.bit_order, c.rows_per_strip);
    // The job must fail while the engine is being built, before a row is decoded.
    EXPECT_FALSE(o.built);
    EXPECT_EQ(o.code, 0x80800000u) << c.text;
    EXPECT_EQ(o.text, c.text);
    EXPECT_EQ(o.leaked, 0u);
  }
  // An option on its own, with no engine, must already report a bit order other than 0 or 1.
  TestManager m;
  CIP_DecodeLZWOption option(&m, 8, true, 2);
  EXPECT_FALSE(option.is_valid());
}

// A stream of two rows of "ABCD" ending after the first row (no end code).
std::vector<uint8_t> one_row_of_two() {
  CodeWriter w(true);
  // Five codes make 45 bits in 6 bytes. The 3 bits left over are too few for another code, so the
  // input really runs out.
  for (uint32_t code : {256u, 65u, 66u, 67u, 68u}) w.put(code, 9);
  return w.bytes();
}

TEST(LZWDecoder, SingleStreamEndingEarlyGivesGrayRowsWithAWarning) {
  Outcome o = decode_bytes(one_row_of_two(), 4, 3);
  // A short stream is a warning: the job still counts as ok, and the status code alone tells that
  // rows were filled with 0x7F.
  EXPECT_TRUE(o.ok) << o.text;
  EXPECT_EQ(o.code, 0x40400000u);
  EXPECT_EQ(o.text, "CIP_DecodeLZWEngine::execute()");
  EXPECT_EQ(o.bytes, (std::vector<uint8_t>{65, 66, 67, 68, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F}));
}

TEST(LZWDecoder, JoinedStripsSurviveAShortStrip) {
  // Strip 1 holds one of its two rows; strip 2 is whole and decodes as usual.
  std::vector<uint8_t> first = one_row_of_two();
  CodeWriter w(true);
  // The literals add 258 = 49 50, 259 = 50 51 and 260 = 51 52. Reading 259 adds 261 = 52 50, so
  // the second row is 50 51 followed by 52 50.
  for (uint32_t code : {256u, 49u, 50u, 51u, 52u, 259u, 261u, 257u}) w.put(code, 9);
  std::vector<uint8_t> data = first;
  data.insert(data.end(), w.bytes().begin(), w.bytes().end());
  // The byte counts, 6 and 9, tell where strip 2 starts. Without them the decoder could not find
  // it, since strip 1 has no end code.
  Outcome o = decode_bytes(data, 4, 4, 8, true, 0, 2,
                           {static_cast<unsigned>(first.size()), static_cast<unsigned>(w.bytes().size())});
  EXPECT_TRUE(o.ok) << o.text;
  EXPECT_EQ(o.code, 0x40400000u);
  EXPECT_EQ(o.text, "CIP_DecodeLZWEngine::execute()");
  ASSERT_EQ(o.bytes.size(), 16u);
  EXPECT_EQ(std::vector<uint8_t>(o.bytes.begin(), o.bytes.begin() + 4), (std::vector<uint8_t>{65, 66, 67, 68}));
  // Bytes 4 to 7, the row that strip 1 lacks, are not compared; the point is that strip 2 lands at
  // its own rows.
  EXPECT_EQ(std::vector<uint8_t>(o.bytes.begin() + 8, o.bytes.end()),
            (std::vector<uint8_t>{49, 50, 51, 52, 50, 51, 52, 50}));
}

// After 65 the next free code is 258, so 300 can be neither in the table nor the code being
// defined. Code 258 right after a clear has no previous string to extend. Unlike a stream that
// runs out, both are errors.
TEST(LZWDecoder, BadCodesEndASingleStreamWithAnError) {
  struct Case {
    const char* what;
    std::vector<uint32_t> codes;
  } cases[] = {
      {"code beyond the table", {256, 65, 300}},
      {"table code right after a clear", {256, 258}},
  };
  for (const Case& c : cases) {
    CodeWriter w(true);
    for (uint32_t code : c.codes) w.put(code, 9);
    Outcome o = decode_bytes(w.bytes(), 8, 2);
    EXPECT_FALSE(o.ok) << c.what;
    EXPECT_EQ(o.code, 0x80400000u) << c.what;
    EXPECT_EQ(o.text, "CIP_DecodeLZWEngine::execute()");
    EXPECT_EQ(o.leaked, 0u);
  }
}

// Both predictor engines take 8-bit samples only, so a page with other depths must be refused when
// the job is built.
bool predictor_refused(const decode_corpus::Page& page) { return page.predictor == 2 && page.bits != 8; }

// The LZW strip decoded, the predictor undone when the page has one.
CIP_Engine* lzw_strip(TestManager& m, const decode_corpus::Page& page, const decode_corpus::Strip& strip,
                      bool line_engine) {
  CIP_Header header(&m);
  make_header(header, strip.width, strip.rows, page.bits, page.samples);
  CIP_DecodeLZWOption option(&m, 8, true, 0, page.predictor == 2);
  CIP_Engine* e = lzw_from_engine(m, header, strip.raw, option);
  // The LZW engine leaves the differences in its output; they are summed by a second engine that
  // reads from it.
  if (!e || !option.predictor()) return e;
  return line_engine ? CIP_RecoverHorizontalDifference8(&m).engine(e) : CIP_ReconstructDiff(&m).engine(e, false);
}

TEST(DecodeLZW, MatchesLibtiffOnTheCorpus) {
  auto pages = decode_corpus::pages(COMPRESSION_LZW);
  ASSERT_FALSE(pages.empty()) << "no corpus";
  size_t strips = 0, predicted = 0, refused = 0;
  for (const decode_corpus::Page* page : pages) {
    for (const decode_corpus::Strip& strip : page->strips) {
      // Each strip is decoded twice, once per predictor engine, so the counters below count runs
      // and their limits carry a factor of 2.
      for (bool line_engine : {false, true}) {
        Outcome o = run([&](TestManager& m) { return lzw_strip(m, *page, strip, line_engine); });
        EXPECT_EQ(o.leaked, 0u);
        if (predictor_refused(*page)) {
          EXPECT_EQ(o.code, 0x81000000u) << page->name;
          EXPECT_EQ(o.text, line_engine ? "CIP_RecoverHorizontalDifferenceEngine8::initiate()"
                                        : "CIP_ReconstructDiffPlanarEngine::initiate()");
          ++refused;
          continue;
        }
        ASSERT_TRUE(o.ok) << page->name << ": " << o.text;
        ASSERT_EQ(o.bytes, strip.decoded) << page->name;
        ++strips;
        if (page->predictor == 2) ++predicted;
      }
    }
  }
  printf("%zu strips, %zu with predictor, %zu refused\n", strips, predicted, refused);
  // The lower limits keep the test from passing on a corpus that has lost its LZW or predictor
  // pages.
  EXPECT_GE(strips, 2 * 60u);
  EXPECT_GE(predicted, 2 * 16u);
  EXPECT_GT(refused, 0u);
}

TEST(DecodeLZW, JoinedStripsMatchLibtiff) {
  size_t planes = 0;
  for (const decode_corpus::Page* page : decode_corpus::pages(COMPRESSION_LZW)) {
    // The expected bytes are compared with plain LZW output over full page rows, so tiles and
    // predicted pages do not fit.
    if (page->tiled || page->predictor == 2) continue;
    // Strips are stored plane after plane. With 12 strips and 3 planes, per_plane is 4 and plane 1
    // owns strips 4 to 7.
    size_t per_plane = page->strips.size() / page->planes;
    for (size_t p = 0; p < page->planes; ++p) {
      std::vector<uint8_t> data, expected;
      std::vector<unsigned int> counts;
      for (size_t s = p * per_plane; s < (p + 1) * per_plane; ++s) {
        const decode_corpus::Strip& strip = page->strips[s];
        data.insert(data.end(), strip.raw.begin(), strip.raw.end());
        expected.insert(expected.end(), strip.decoded.begin(), strip.decoded.end());
        counts.push_back(static_cast<unsigned int>(strip.raw.size()));
      }
      Outcome o = run([&](TestManager& m) -> CIP_Engine* {
        CIP_Header header(&m);
        make_header(header, page->width, page->height, page->bits, page->samples);
        CIP_Vector<unsigned int> list(&m);
        list.assign(counts.begin(), counts.end());
        CIP_DecodeLZWOption option(&m, 8, true, 0, false, static_cast<int32_t>(page->rows_per_strip), &list);
        return lzw_from_bytes(m, header, data, option);
      });
      ASSERT_TRUE(o.ok) << page->name << ": " << o.text;
      // Being ok is not enough, as a short strip leaves the job ok with a warning; whole strips
      // must give no status at all.
      EXPECT_EQ(o.code, 0u) << page->name << ": " << o.text;
      ASSERT_EQ(o.bytes, expected) << page->name;
      ++planes;
    }
  }
  EXPECT_GE(planes, 10u);
}

TEST(DecodeLZW, DamagedCorpusStripsNeverOverrun) {
  // Every strip with bytes flipped or cut: the job ends (any status), the
  // output never exceeds the image, nothing leaks.
  size_t runs = 0;
  for (const decode_corpus::Page* page : decode_corpus::pages(COMPRESSION_LZW)) {
    const decode_corpus::Strip& strip = page->strips.front();
    for (int damage = 0; damage < 6; ++damage) {
      std::vector<uint8_t> data = strip.raw;
      if (damage < 4) {
        // Start, step and mask change with damage: 0 alters bytes 1, 8, 15 with 0x5A, and 3 alters
        // bytes 4, 14, 24 with 0x5D. The mask is never zero, so each byte chosen does change.
        for (size_t i = 1 + damage; i < data.size(); i += 7 + damage) data[i] ^= static_cast<uint8_t>(0x5A + damage);
      } else {
        // Keeps a half or a fifth of the strip, plus one byte so that the input is never empty:
        // 100 bytes become 51 or 21.
        data.resize(data.size() / (damage == 4 ? 2 : 5) + 1);
      }
      Outcome o = run([&](TestManager& m) -> CIP_Engine* {
        CIP_Header header(&m);
        make_header(header, strip.width, strip.rows, page->bits, page->samples);
        CIP_DecodeLZWOption option(&m);
        return lzw_from_bytes(m, header, data, option);
      });
      EXPECT_LE(o.bytes.size(), strip.decoded.size());
      EXPECT_EQ(o.leaked, 0u);
      // Damage to the data may be found only while decoding, so an error has to come from
      // execute() and not from the setup.
      if (!o.ok) {
        EXPECT_EQ(o.text, "CIP_DecodeLZWEngine::execute()");
      }
      ++runs;
    }
  }
  EXPECT_GT(runs, 0u);
}

TEST(DecodeLZW, AllocationFailuresAreReportedAndLeakNothing) {
  std::vector<uint8_t> expected;
  // The stream with the clear code decodes without error and passes through all code widths, so a
  // failure in the sweep comes from memory and not from the data.
  std::vector<uint8_t> data = full_table_stream(true, expected);
  std::vector<unsigned int> counts = {static_cast<unsigned int>(data.size())};
  uint64_t tried = sweep_allocation_failures([&](TestManager& m) -> CIP_Engine* {
    CIP_Header header(&m);
    make_header(header, expected.size(), 1);
    CIP_Vector<unsigned int> list(&m);
    // This allocation can fail as well, and then the job stops rather than build an option on an
    // unfilled list.
    if (!list.assign(counts.begin(), counts.end())) return nullptr;
    CIP_DecodeLZWOption option(&m, 8, true, 0, false, 1, &list);
    return lzw_from_engine(m, header, data, option);
  });
  // Guards against a sweep that ends before it has failed a fair number of allocations.
  EXPECT_GT(tried, 5u);
}

}  // namespace
