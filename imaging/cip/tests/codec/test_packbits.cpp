// PackBits: the row decoder, the engine and its operation, against libtiff.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "core/decode/cip_decodepackbits.h"
#include "core/decodetoraw/cip_decodetoraw.h"
#include "core/packbits/cip_tzpackbitsdecoder.h"
#include "decode_corpus.h"
#include "decode_test_jobs.h"

using namespace cip;
using namespace cip_test;
using namespace decode_jobs;

namespace {

// Serves bytes by copying only and leaves peek() as the base class has it, which makes it the
// byte-wise side of the comparison with ChunksIn.
class BytesIn : public TZPackBitsDecoder::DataInStream {
 public:
  explicit BytesIn(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  bool read(uint8_t* byte) override {
    if (pos_ >= bytes_.size()) return false;
    *byte = bytes_[pos_++];
    return true;
  }
  // A failing block read is not undone: the bytes up to the end are already stored in dest and
  // used up. With 2 bytes left and n = 4, two are written and the position stands at the end.
  bool read(uint8_t* dest, uint32_t n) override {
    for (uint32_t i = 0; i < n; ++i)
      if (!read(dest + i)) return false;
    return true;
  }

 private:
  std::vector<uint8_t> bytes_;
  size_t pos_ = 0;
};

TEST(PackBitsDecoder, RowsFromRunsAndLiterals) {
  struct Case {
    const char* what;
    uint32_t row_bytes;
    std::vector<uint8_t> coded;
    std::vector<std::vector<uint8_t>> rows;
  } cases[] = {
      {"run", 3, {0xFE, 0x41}, {{0x41, 0x41, 0x41}}},
      {"literal", 3, {0x02, 0x01, 0x02, 0x03}, {{0x01, 0x02, 0x03}}},
      {"no-op byte", 2, {0x80, 0x01, 0x05, 0x06}, {{0x05, 0x06}}},
      {"run across rows", 2, {0xFD, 0x41}, {{0x41, 0x41}, {0x41, 0x41}}},
      {"literal across rows", 2, {0x02, 1, 2, 3, 0x00, 4}, {{1, 2}, {3, 4}}},
      {"longest run and literal", 128, {0x81, 9}, {std::vector<uint8_t>(128, 9)}},
  };
  for (const Case& c : cases) {
    BytesIn in(c.coded);
    TZPackBitsDecoder decoder(c.row_bytes, &in);
    // One decoder works through all rows of a case, so whatever a code has left over must carry
    // into the next row. 0xFD stands for 257 - 253 = 4 copies, which fill two rows of 2 bytes from
    // a single code.
    for (const auto& expected : c.rows) {
      // The filler 0xEE occurs in none of the expected rows, so a byte the decoder did not write
      // shows up in the comparison.
      std::vector<uint8_t> row(c.row_bytes, 0xEE);
      ASSERT_TRUE(decoder.decode_row(row.data())) << c.what;
      EXPECT_EQ(row, expected) << c.what;
    }
    EXPECT_EQ(decoder.status(), TZPackBitsBase::kOk);
  }
}

// Shows its bytes in place, chunk by chunk, like the engine's staged blocks.
class ChunksIn : public BytesIn {
 public:
  // The base gets an empty vector, and this class keeps its own bytes_ and pos_, as those of
  // BytesIn are private. Both read() overloads therefore have to be overridden here; the inherited
  // ones would look at the empty vector and report the end at once.
  ChunksIn(std::vector<uint8_t> bytes, size_t chunk) : BytesIn({}), bytes_(std::move(bytes)), chunk_(chunk) {}
  bool read(uint8_t* byte) override {
    if (pos_ >= bytes_.size()) return false;
    *byte = bytes_[pos_++];
    return true;
  }
  bool read(uint8_t* dest, uint32_t n) override {
    for (uint32_t i = 0; i < n; ++i)
      if (!read(dest + i)) return false;
    return true;
  }
  uint32_t peek(const uint8_t** data) override {
    // The view stops at the end of the chunk that holds pos_, or at the end of the data. With
    // chunk_ 4 and pos_ 5 the end is (5 / 4 + 1) * 4 = 8, so 3 bytes are shown. Once all bytes are
    // used the result is 0.
    size_t end = std::min(bytes_.size(), (pos_ / chunk_ + 1) * chunk_);
    *data = bytes_.data() + pos_;
    return static_cast<uint32_t>(end - pos_);
  }
  // There is no bounds check, so n must not exceed what the last peek() returned. read() and
  // advance() move the same position and can be mixed freely.
  void advance(uint32_t n) override { pos_ += n; }

 private:
  std::vector<uint8_t> bytes_;
  size_t chunk_;
  size_t pos_ = 0;
};

// Codes read in place give the rows, carry and failure of byte-wise reading.
TEST(PackBitsDecoder, InPlaceReadingMatchesByteWise) {
  uint32_t seed = 7;
  // A generator with a fixed start, so each run of the test sees the same data. The unsigned
  // product wraps at 32 bits, and bits 16 to 23 are handed out as a value from 0 to 255.
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0xFF; };
  for (int round = 0; round < 200; ++round) {
    std::vector<uint8_t> coded(1 + next() * 3);
    for (uint8_t& b : coded) b = static_cast<uint8_t>(next());
    const uint32_t row_bytes = 1 + next() % 150;
    // Chunks range from 1 to 256 bytes, so codes get cut at the header byte, before a run's value
    // and inside literals.
    const size_t chunk = 1 + next() % 300;
    BytesIn plain(coded);
    ChunksIn chunks(coded, chunk);
    TZPackBitsDecoder a(row_bytes, &plain), b(row_bytes, &chunks);
    for (int row = 0; row < 40; ++row) {
      std::vector<uint8_t> ra(row_bytes, 0xEE), rb(row_bytes, 0xEE);
      bool oka = a.decode_row(ra.data());
      ASSERT_EQ(b.decode_row(rb.data()), oka) << "round " << round << " row " << row;
      ASSERT_EQ(a.status(), b.status());
      // Rows are compared before the loop stops on a failure, so even the part of a row written
      // before the input ended must be the same in both ways of reading.
      ASSERT_EQ(ra, rb) << "round " << round << " row " << row;
      if (!oka) break;
    }
  }
}

TEST(PackBitsDecoder, FailuresKeepTheirStatusUntilReset) {
  BytesIn in({0x03, 1, 2});
  TZPackBitsDecoder decoder(4, &in);
  uint8_t row[4];
  EXPECT_FALSE(decoder.decode_row(row));
  EXPECT_EQ(decoder.status(), TZPackBitsBase::kInputEnded);
  EXPECT_FALSE(decoder.decode_row(row));
  EXPECT_EQ(decoder.status(), TZPackBitsBase::kFailedBefore);
  decoder.reset();
  // The input is still at its end after reset(), yet the status is kBadArgument and not
  // kInputEnded: a null row is reported ahead of the missing data.
  EXPECT_FALSE(decoder.decode_row(nullptr));
  EXPECT_EQ(decoder.status(), TZPackBitsBase::kBadArgument);
}

CIP_Engine* packbits_pipeline(TestManager& m, const std::vector<uint8_t>& coded, uint64_t width, uint64_t height,
                              uint16_t bits = 8, uint16_t samples = 1) {
  CIP_Header header(&m);
  coded_header(header, CIP_EncodeType_pack_bits::instance(), width, height, bits, samples);
  CIP_Engine* in = bytes_engine(m, header, coded);
  // A null input is not passed on, because CIP_DecodePackBits would then report a null-input error
  // of its own, as a test below shows, on top of the failure that came first.
  return in ? CIP_DecodePackBits(&m).engine(in) : nullptr;
}

// 5000 bytes a row: rows span several input blocks and runs cross row ends.
std::vector<uint8_t> long_rows_coded() {
  std::vector<uint8_t> coded;
  for (int i = 0; i < 200; ++i) {
    coded.push_back(0x81);  // 128 x i
    coded.push_back(static_cast<uint8_t>(i));
    coded.push_back(0x7F);  // 128 literal bytes
    for (int k = 0; k < 128; ++k) coded.push_back(static_cast<uint8_t>(k ^ i));
  }
  return coded;
}

std::vector<uint8_t> long_rows_expected() {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 200; ++i) {
    bytes.insert(bytes.end(), 128, static_cast<uint8_t>(i));
    for (int k = 0; k < 128; ++k) bytes.push_back(static_cast<uint8_t>(k ^ i));
  }
  // The 200 rounds decode to 200 * 256 = 51200 bytes, while 10 rows of 5000 take 50000. The last
  // 1200 bytes of the coded data are never asked for, and this cut matches that. Row 0 ends after
  // 19 rounds and 136 bytes, 8 bytes into a literal.
  bytes.resize(5000 * 10);
  return bytes;
}

TEST(DecodePackBits, RowsSpanningInputBlocks) {
  std::vector<uint8_t> coded = long_rows_coded();
  Outcome o = run([&](TestManager& m) { return packbits_pipeline(m, coded, 5000, 10); });
  EXPECT_TRUE(o.ok) << o.text;
  EXPECT_EQ(o.bytes, long_rows_expected());
  EXPECT_EQ(o.leaked, 0u);
}

TEST(DecodePackBits, MatchesLibtiffOnTheCorpus) {
  auto pages = decode_corpus::pages(COMPRESSION_PACKBITS);
  ASSERT_FALSE(pages.empty()) << "no corpus";
  size_t strips = 0;
  for (const decode_corpus::Page* page : pages) {
    for (const decode_corpus::Strip& strip : page->strips) {
      // Straight and through the raw decoding front end.
      for (bool front_end : {false, true}) {
        // The return type is spelled out because the lambda returns both nullptr and an engine
        // pointer, from which no common type can be deduced.
        Outcome o = run([&](TestManager& m) -> CIP_Engine* {
          CIP_Header header(&m);
          coded_header(header, CIP_EncodeType_pack_bits::instance(), strip.width, strip.rows, page->bits,
                       page->samples);
          CIP_Engine* in = bytes_engine(m, header, strip.raw);
          if (!in) return nullptr;
          return front_end ? CIP_DecodeToRaw(&m).engine(in) : CIP_DecodePackBits(&m).engine(in);
        });
        ASSERT_TRUE(o.ok) << page->name << ": " << o.text;
        ASSERT_EQ(o.bytes, strip.decoded) << page->name;
        ++strips;
      }
    }
  }
  // Each strip counts twice, once for each way in, so this asks for at least 40 strips and keeps a
  // thin corpus from passing unnoticed.
  EXPECT_GE(strips, 2 * 40u);
}

TEST(DecodePackBits, RawInputPassesAndOtherInputIsRefused) {
  TestManager m;
  CIP_Header header(&m);
  make_header(header, 4, 2);
  std::vector<uint8_t> data(8, 1);
  CIP_Engine* raw = bytes_engine(m, header, data);
  EXPECT_EQ(CIP_DecodePackBits(&m).engine(raw), raw);
  EXPECT_EQ(CIP_DecodePackBits(&m).encode_type(), CIP_EncodeType_pack_bits::instance());
  EXPECT_EQ(CIP_DecodePackBits(&m).option(), nullptr);
  EXPECT_NO_STATUS(m);
  EXPECT_EQ(CIP_DecodePackBits(&m).engine(nullptr), nullptr);
  EXPECT_STATUS(m, 0x80800000u, "CIP_DecodePackBits::engine()");

  struct Case {
    const CIP_EncodeType* type;
    uint16_t bits;
    const CIP_DataType* data;
  } refused[] = {
      {CIP_EncodeType_flate::instance(), 8, CIP_DataType_u_integer::instance()},
      {CIP_EncodeType_pack_bits::instance(), 2, CIP_DataType_u_integer::instance()},
      {CIP_EncodeType_pack_bits::instance(), 8, CIP_DataType_s_integer::instance()},
  };
  for (const Case& c : refused) {
    Outcome o = run([&](TestManager& mm) -> CIP_Engine* {
      CIP_Header h(&mm);
      coded_header(h, c.type, 4, 2, c.bits, 1);
      // Set after coded_header() so that the case's data type is the one that stands. Each case
      // departs in a single point from the accepted form: the coding, the 2 bits or the signed
      // type.
      h.data_type(c.data);
      CIP_Engine* in = bytes_engine(mm, h, data);
      return in ? CIP_DecodePackBits(&mm).engine(in) : nullptr;
    });
    EXPECT_FALSE(o.built);
    EXPECT_EQ(o.code, 0x81000000u) << c.bits;
    EXPECT_EQ(o.text, "CIP_DecodePackBitsEngine::initiate()");
    EXPECT_EQ(o.leaked, 0u);
  }
}

TEST(DecodePackBits, DamagedDataEndsWithAReadError) {
  std::vector<std::vector<uint8_t>> damaged = {
      {0x02, 1, 2, 3},             // 2 rows of 3 wanted, 1 given
      {0xFE},                      // run without its value
      {0x7F, 1, 2, 3},             // literal cut short
      {0x80, 0x80, 0x80, 0x80},  // no-ops only
  };
  for (const auto& coded : damaged) {
    Outcome o = run([&](TestManager& m) { return packbits_pipeline(m, coded, 3, 2); });
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.code, 0x80400000u);
    EXPECT_EQ(o.text, "CIP_DecodePackBitsEngine::execute()");
    EXPECT_EQ(o.leaked, 0u);
    // At most the first row of 3 bytes may come out. The literal of 3 bytes fills it and fails on
    // the second row; the other inputs fail within the first.
    EXPECT_LE(o.bytes.size(), 3u);
  }
}

TEST(DecodePackBits, AllocationFailuresAreReportedAndLeakNothing) {
  std::vector<uint8_t> coded = long_rows_coded();
  // The lambda builds the input engine anew as well, so a failed allocation can strike before the
  // decoder exists; packbits_pipeline then returns null.
  EXPECT_GT(sweep_allocation_failures([&](TestManager& m) { return packbits_pipeline(m, coded, 5000, 10); }), 3u);
}

}  // namespace
