// The run-length line coders and the decode engine.
#include "codec/rle_test_util.h"
#include "core/tzrle/cip_decodetzrleengine.h"
#include "core/tzrle/cip_tzrleformat.h"
#include "core/tzrle/tzrledecoder.h"
#include "core/tzrle/tzrleencoder.h"
#include "core/tzrle/tzrleline.h"

using namespace cip;
using namespace rle_test;

namespace {

// Collects words as bytes in either order; can refuse after a number of writes.
class Out : public TZRLEEncoder::DataOutStream {
 public:
  explicit Out(bool big_endian = false, int64_t limit = -1) : big_endian_(big_endian), limit_(limit) {}
  bool write(uint32_t value) override {
    // words_ counts accepted words only. A limit of 1 lets the first word through and refuses the
    // second and all later ones; a negative limit switches the check off.
    if (limit_ >= 0 && static_cast<int64_t>(words_) >= limit_) return false;
    ++words_;
    put32(bytes, value, big_endian_);
    return true;
  }
  std::vector<uint8_t> bytes;

 private:
  bool big_endian_;
  int64_t limit_;
  uint64_t words_ = 0;
};

class In : public TZRLEDecoder::DataInStream {
 public:
  // The bytes are copied into the object, so a caller may pass a temporary such as the result of
  // stream_of_runs().
  In(const std::vector<uint8_t>& bytes, bool big_endian = false) : bytes_(bytes), big_endian_(big_endian) {}
  bool read(uint32_t* value) override {
    // One to three bytes left over do not make a word: the read fails and the position stays where
    // it was.
    if (pos_ + 4 > bytes_.size()) return false;
    uint32_t v = 0;
    // The bytes 01 02 03 04 give 0x01020304 in big-endian order, with shifts 24, 16, 8 and 0, and
    // 0x04030201 in the other.
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes_[pos_ + i]) << (big_endian_ ? 24 - 8 * i : 8 * i);
    pos_ += 4;
    *value = v;
    return true;
  }
  size_t pos() const { return pos_; }

 private:
  std::vector<uint8_t> bytes_;
  bool big_endian_;
  size_t pos_ = 0;
};

std::vector<uint8_t> stream_of_runs(const Runs& runs, bool big_endian = false) {
  std::vector<uint8_t> out;
  for (auto [s, e] : runs) {
    put32(out, s, big_endian);
    put32(out, e, big_endian);
  }
  put32(out, 0xFFFFFFFFu, big_endian);
  put32(out, 0xFFFFFFFFu, big_endian);
  return out;
}

}  // namespace

TEST(TZRLEFormat, HeaderTests) {
  cip_test::TestManager manager;
  CIP_Header h(&manager);
  tz_header(h, 10, 2);
  EXPECT_TRUE(is_tzrle_1bit_single_channel(nullptr, &h));
  EXPECT_TRUE(cip_tzrle_engine_accepts(nullptr, &h));
  h.data_type(CIP_DataType_s_integer::instance());
  EXPECT_FALSE(is_tzrle_1bit_single_channel(nullptr, &h));
  EXPECT_TRUE(cip_tzrle_engine_accepts(nullptr, &h));  // the engines' test leaves the data type alone
  h.data_type(CIP_DataType_u_integer::instance());
  h.width = 1ull << 32;
  EXPECT_TRUE(is_tzrle_1bit_single_channel(nullptr, &h));
  EXPECT_FALSE(cip_tzrle_engine_accepts(nullptr, &h));
  // Each property is put back before the next one is changed, so every refusal below has a single
  // cause.
  h.width = 10;
  h.encode_type(CIP_EncodeType_tz_rle_be::instance());
  EXPECT_FALSE(is_tzrle_1bit_single_channel(nullptr, &h));
  EXPECT_FALSE(cip_tzrle_engine_accepts(nullptr, &h));
  h.encode_type(CIP_EncodeType_tz_rle::instance());
  h.samples_per_pixel = 2;
  EXPECT_FALSE(is_tzrle_1bit_single_channel(nullptr, &h));
  EXPECT_FALSE(cip_tzrle_engine_accepts(nullptr, &h));
  EXPECT_FALSE(is_tzrle_1bit_single_channel(nullptr, nullptr));
}

TEST(TZRLEFormat, LineCapacity) {
  EXPECT_EQ(tzrle_line_capacity(1), 16u);
  EXPECT_EQ(tzrle_line_capacity(2), 16u);
  // A line has the most runs when black and white alternate from a black first pixel, (width + 1)
  // / 2 of them at 8 bytes each, with 8 more for the terminator. Width 3 gives 2 * 8 + 8 = 24;
  // widths 1 and 2 both give 16.
  EXPECT_EQ(tzrle_line_capacity(3), 24u);
  EXPECT_EQ(cip_tzrle_line_bytes(0xFFFFFFFFull), 0x400000008ull);
  // A width beyond 32 bits yields 0 instead of a size, so callers have to treat 0 as a refusal.
  EXPECT_EQ(cip_tzrle_line_bytes(0x100000000ull), 0u);
}

// Random lines of many widths, with both word orders: the encoder writes
// exactly the maximal runs, and the decoder gives the line back.
TEST(TZRLECodec, RoundTripsRandomLines) {
  const uint32_t widths[] = {1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 100, 1000, 4093, 20000};
  const double densities[] = {0.0, 0.1, 0.5, 0.9, 1.0};
  uint32_t seed = 1;
  for (bool be : {false, true}) {
    for (uint32_t w : widths) {
      for (double d : densities) {
        std::vector<uint8_t> image = random_image(w, 3, seed++, d, w > 64 ? 12 : 2);
        for (uint32_t y = 0; y < 3; ++y) {
          const uint8_t* row = image.data() + y * row_bytes(w);
          Out out(be);
          TZRLEEncoder enc(&out, static_cast<int32_t>(w));
          ASSERT_TRUE(enc.encode(row));
          ASSERT_EQ(out.bytes, stream_of_runs(runs_of_row(row, w), be)) << "width " << w << " density " << d;
          In in(out.bytes, be);
          TZRLEDecoder dec(&in, static_cast<int32_t>(w));
          // Prefilled with 0xAA so that the decoder has to write white bytes as well as black
          // ones; merely setting the bits of the runs would leave the filler visible.
          std::vector<uint8_t> back(row_bytes(w), 0xAA);
          ASSERT_TRUE(dec.decode(back.data()));
          ASSERT_EQ(back, std::vector<uint8_t>(row, row + row_bytes(w))) << "width " << w;
          // The decoder must stop right behind the terminator. Reading less or more would put the
          // next line of a longer stream out of step.
          EXPECT_EQ(in.pos(), out.bytes.size());
        }
      }
    }
  }
}

TEST(TZRLECodec, EncoderIgnoresPadBits) {
  struct Case {
    uint32_t width;
    std::vector<uint8_t> line;
    Runs runs;
  } cases[] = {
      {10, {0xFF, 0xFF}, {{0, 9}}},
      {10, {0x00, 0x3F}, {}},
      {1, {0x7F}, {}},
      {33, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {{0, 32}}},
      {16, {0x01, 0x80}, {{7, 8}}},
      {40, {0, 0, 0, 0, 0}, {}},
  };
  // In the second case of width 10 the byte 0x3F has its top two bits clear; those are pixels 8
  // and 9, and the six set bits are padding, so no run may appear. At width 33 only the top bit of
  // the fifth byte counts, which ends the run at 32.
  for (const Case& c : cases) {
    Out out;
    TZRLEEncoder enc(&out, static_cast<int32_t>(c.width));
    ASSERT_TRUE(enc.encode(c.line.data()));
    EXPECT_EQ(out.bytes, stream_of_runs(c.runs)) << c.width;
  }
}

TEST(TZRLECodec, DecoderSetsRunAcrossBytes) {
  std::vector<uint8_t> stream = stream_of_runs({{7, 8}});
  In in(stream);
  TZRLEDecoder dec(&in, 16);
  std::vector<uint8_t> line(2);
  ASSERT_TRUE(dec.decode(line.data()));
  // Pixel 7 is the lowest bit of byte 0 and pixel 8 the highest of byte 1, so the run 7 to 8 gives
  // 0x01 and 0x80.
  EXPECT_EQ(line, (std::vector<uint8_t>{0x01, 0x80}));
}

TEST(TZRLECodec, BadArgumentsAndDamage) {
  Out out;
  EXPECT_EQ(TZRLEEncoder(nullptr, 8).status(), -1);
  EXPECT_EQ(TZRLEEncoder(&out, 0).status(), -1);
  EXPECT_EQ(TZRLEEncoder(&out, -5).status(), -1);
  std::vector<uint8_t> none;
  In empty(none);
  EXPECT_EQ(TZRLEDecoder(nullptr, 8).status(), -1);
  EXPECT_EQ(TZRLEDecoder(&empty, 0).status(), -1);

  // A run reaching the width, or one ending before it starts.
  for (Runs runs : {Runs{{10, 10}}, Runs{{5, 3}}, Runs{{0, 2}, {4, 0xFFFFFFFEu}}}) {
    // All three lines break the rule start <= end < 10. The end 0xFFFFFFFE is one below the
    // terminator word and must be judged as a position, not taken for the end of the line.
    In in(stream_of_runs(runs));
    TZRLEDecoder dec(&in, 10);
    std::vector<uint8_t> line(2);
    EXPECT_FALSE(dec.decode(line.data()));
    EXPECT_EQ(dec.status(), -3);
    // Once failed, every call fails until reset.
    EXPECT_FALSE(dec.decode(line.data()));
    EXPECT_EQ(dec.status(), -10);
    dec.reset();
    EXPECT_EQ(dec.status(), 1);
  }
  // A stream that ends inside a line.
  std::vector<uint8_t> cut = stream_of_runs({{1, 2}});
  // Of the 16 bytes, 12 keep the run and the first terminator word. One word of all ones does not
  // end a line, so the decoder asks for the second and reports the end of input.
  cut.resize(12);
  In in(cut);
  TZRLEDecoder dec(&in, 10);
  std::vector<uint8_t> line(2);
  EXPECT_FALSE(dec.decode(line.data()));
  EXPECT_EQ(dec.status(), -2);
  EXPECT_FALSE(dec.decode(nullptr));

  // A refusing output stream.
  Out refusing(false, 1);
  TZRLEEncoder enc(&refusing, 8);
  uint8_t full = 0xFF;
  // A full byte is one run and needs four words: 0, 7 and the two of the terminator. The stream
  // takes the first and refuses the second.
  EXPECT_FALSE(enc.encode(&full));
  EXPECT_EQ(enc.status(), -2);
  TZRLEEncoder enc2(&out, 8);
  EXPECT_FALSE(enc2.encode(nullptr));
  EXPECT_EQ(enc2.status(), -1);
}

TEST(TZRLELine, CopyAndBoundedWrites) {
  uint32_t a_words[6] = {}, b_words[4] = {};
  TZRLELine a(a_words, 6), b(b_words, 4);
  EXPECT_TRUE(a.put_run(1, 2));
  EXPECT_TRUE(a.put_run(4, 4));
  // Two runs and the terminator are 2 + 2 + 2 = 6 words, which fills the line exactly, so the
  // single word after it has no room.
  EXPECT_TRUE(a.put_end());
  EXPECT_FALSE(a.put(0));  // full
  a.set_cursor(2);
  EXPECT_FALSE(b.copy(a));  // six words do not fit four
  // The failed copy marks the destination. The source keeps its words and its cursor, which the
  // copy into c then relies on.
  EXPECT_EQ(b.status(), -1);
  uint32_t c_words[8] = {};
  TZRLELine c(c_words, 8);
  EXPECT_TRUE(c.copy(a));
  EXPECT_EQ(c.count(), 6u);
  EXPECT_EQ(c.cursor(), 2u);
  EXPECT_EQ(std::vector<uint32_t>(c_words, c_words + 6), (std::vector<uint32_t>{1, 2, 4, 4, ~0u, ~0u}));
  c.reset();
  EXPECT_EQ(c.count(), 0u);
  EXPECT_EQ(c.status(), 1);
}

namespace {

// Puts the engine straight behind the input through TestOp, so the errors checked below are those
// of the engine itself.
Outcome decode_run(uint64_t width, uint64_t height, const std::vector<uint8_t>& stream) {
  return run([&](CIP_Header& h) { tz_header(h, width, height); }, stream,
             [](CIP_Manager* m, CIP_Engine* in) { return TestOp(m).engine<CIP_DecodeTZRLEEngine>(in); });
}

}  // namespace

TEST(DecodeTZRLEEngine, DecodesImagesOfManyWidths) {
  uint32_t seed = 50;
  for (uint64_t w : {1u, 7u, 8u, 9u, 200u, 3001u}) {
    std::vector<uint8_t> image = random_image(w, 40, seed++, 0.4, 6);
    Lines lines;
    for (uint64_t y = 0; y < 40; ++y) lines.push_back(runs_of_row(image.data() + y * row_bytes(w), w));
    Outcome o = decode_run(w, 40, stream_of(lines));
    EXPECT_EQ(o.code, 0u) << o.text;
    EXPECT_EQ(o.encode, CIP_EncodeType_raw::instance());
    EXPECT_EQ(o.bytes, image) << "width " << w;
    EXPECT_EQ(o.leaked, 0u);
  }
}

TEST(DecodeTZRLEEngine, DamagedStreamsEndWithReadError) {
  const std::vector<uint8_t> streams[] = {
      stream_of({{{10, 10}}, {}}),           // run at the width
      stream_of({{{5, 3}}, {}}),             // start after end
      stream_of({{{1, 2}}}),                 // one line short
      [] {
        auto s = stream_of({{{1, 2}}, {{3, 4}}});
        s.erase(s.end() - 4, s.end());       // cut inside the terminator
        return s;
      }(),
  };
  for (const auto& stream : streams) {
    // The header announces 2 lines of 10 pixels. The stream with one line short and the one with
    // the cut terminator have a sound first line, so their error comes up only while the second is
    // read.
    Outcome o = decode_run(10, 2, stream);
    EXPECT_EQ(o.code, 0x80400000u);
    EXPECT_EQ(o.text, "CIP_DecodeTZRLEEngine::execute()");
    EXPECT_EQ(o.leaked, 0u);
  }
}

TEST(DecodeTZRLEEngine, RefusesOtherInputs) {
  const HeaderSetup setups[] = {
      [](CIP_Header& h) { cip_test::make_header(h, 10, 2, 1, 1); },  // raw
      [](CIP_Header& h) {
        tz_header(h, 10, 2);
        h.bits_per_sample = 8;
      },
      [](CIP_Header& h) { tz_header(h, 0x80000000ull, 2); },
  };
  for (const HeaderSetup& setup : setups) {
    // Both lines are empty but well formed, so the refusal rests on the header alone and comes
    // from initiate(), before any decoding. The width 0x80000000 is one more than an int32_t
    // holds, the type in which TZRLEDecoder takes its width.
    Outcome o = run(setup, stream_of({{}, {}}),
                    [](CIP_Manager* m, CIP_Engine* in) { return TestOp(m).engine<CIP_DecodeTZRLEEngine>(in); });
    EXPECT_FALSE(o.built);
    EXPECT_EQ(o.code, 0x81000000u);
    EXPECT_EQ(o.text, "CIP_DecodeTZRLEEngine::initiate()");
    EXPECT_EQ(o.leaked, 0u);
  }
}
