// CCITT decoding: the pixels libtiff decodes, strips, damaged data and the
// end-of-data marks.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include <unistd.h>

#include "core/ccitt/cip_decodemhengine.h"
#include "core/ccitt/cip_decodemmrengine.h"
#include "core/ccitt/cip_decodemrengine.h"
#include "core/ccitt/tzmmrdecoder.h"
#include "core/ccitt/tzmmrencoder.h"
#include "core/memory/cip_readbytearray.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "support/cip_test_engines.h"
#include "support/cip_test_memory.h"
#include "test_ccitt_support.h"

using namespace cip;
using namespace cip_test;
using namespace ccitt_test;

namespace {

// Hands its warning count out when the pipeline retires it.
template <class Base>
class Counted : public Base {
 public:
  explicit Counted(CIP_Manager* manager) : Base(manager) {}
  // The count is taken before the base terminates; without a target it is skipped.
  bool terminate() override {
    if (count) *count = this->warnings();
    return Base::terminate();
  }
  // Not owned. The caller sets it after the engine is initiated and before the pipeline is pulled,
  // and the variable must still exist at terminate().
  uint64_t* count = nullptr;
};

// Puts a decode engine behind an input engine: it reads the input's source buffer and writes to a
// new proxy buffer. A null input or a missing buffer yields no initiated engine.
class DecodeOp : public CIP_EngineCreator {
 public:
  explicit DecodeOp(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  template <class Engine, class Option>
  Engine* engine(CIP_Engine* input, const Option* option, const CIP_Vector<unsigned int>* counts, uint32_t rps) {
    if (!input) return nullptr;
    CIP_SrcBuffer* src = input->src_buffer();
    CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
    Engine* e = dst && src ? manager_->create_initiated<Engine>(input->header(), src, dst, option, counts, rps) : nullptr;
    // The downcast relies on regist_engine() answering this same e or null.
    return static_cast<Engine*>(regist_engine(e, src, dst));
  }
};

// What one run leaves behind: the packed pixels, the warnings counted by the engine, and the
// manager's status after the pull.
struct Decoded {
  std::vector<uint8_t> bits;
  uint64_t warnings = 0;
  uint32_t status = 0;
  std::string text;
};

// Runs the decode engine of the scheme over coded data; strips are given to
// the engine when rows_per_strip is not 0.
Decoded pipeline_decode(Scheme scheme, const Coded& coded, uint32_t width, uint32_t height, uint32_t rows_per_strip,
                        bool rtc = true) {
  // Declared first, so it is destroyed after the header and the counts that were built on it.
  TestManager manager;
  CIP_Header header(&manager);
  make_header(header, width, height, 1, 1);
  // Both one-dimensional schemes, with and without fill, take the last branch and share the MH
  // engine.
  header.encode_type(scheme == Scheme::g4 ? CIP_EncodeType_mmr::instance()
                     : scheme == Scheme::g3_2d ? CIP_EncodeType_mr::instance()
                                               : CIP_EncodeType_mh::instance());
  CIP_Engine* in = CIP_ReadByteArray(&manager).engine(&header, coded.data.data(), coded.data.size());
  CIP_Vector<unsigned int> counts(&manager);
  // With rows_per_strip 0 the engine gets an empty list, and the data counts as one strip.
  if (rows_per_strip) counts.assign(coded.strip_bytes.begin(), coded.strip_bytes.end());
  DecodeOp op(&manager);
  Decoded d;
  uint64_t* count = &d.warnings;
  CIP_Engine* engine = nullptr;
  if (scheme == Scheme::g4) {
    CIP_CCITTMMROption option;
    option.rtc = rtc;
    auto* e = op.engine<Counted<CIP_DecodeMMREngine>>(in, &option, &counts, rows_per_strip);
    if (e) e->count = count;
    engine = e;
  } else if (scheme == Scheme::g3_2d) {
    CIP_CCITTMROption option;
    option.rtc = rtc;
    auto* e = op.engine<Counted<CIP_DecodeMREngine>>(in, &option, &counts, rows_per_strip);
    if (e) e->count = count;
    engine = e;
  } else {
    CIP_CCITTMHOption option;
    option.rtc = rtc;
    auto* e = op.engine<Counted<CIP_DecodeMHEngine>>(in, &option, &counts, rows_per_strip);
    if (e) e->count = count;
    engine = e;
  }
  // The fatal ASSERT macros cannot be used in a function that returns a value.
  EXPECT_NE(engine, nullptr);
  // The decoding happens during this pull, so the status is read only afterwards.
  pull(TestSink(&manager).engine(engine, &d.bits));
  d.status = static_cast<uint32_t>(manager.status().code());
  d.text = manager.status().text();
  return d;
}

struct DecodeCase {
  Scheme scheme;
  uint32_t width;
  uint32_t rows_per_strip;  // 0: one strip
};

class DecodeAgainstLibtiff : public ::testing::TestWithParam<DecodeCase> {};

// Each pattern is encoded once and decoded twice, by libtiff and by our engine. Comparing with the
// source image as well catches an error that both decoders might share.
TEST_P(DecodeAgainstLibtiff, SamePixels) {
  const DecodeCase& c = GetParam();
  for (Pattern p : {Pattern::white, Pattern::black, Pattern::checker, Pattern::drawing, Pattern::noise}) {
    // With 7 rows per strip, 45 lines make six full strips and a last one of 3 lines, so the short
    // strip is covered too.
    const uint32_t height = 45;
    Bitmap image = make_bitmap(c.width, height, p, 7);
    // The TIFF side needs a real strip height, while the engine below still gets the 0 that stands
    // for one strip.
    uint32_t rps = c.rows_per_strip ? c.rows_per_strip : height;
    Coded coded = tiff_encode(image, c.scheme, rps);
    Bitmap theirs = tiff_decode(coded, c.width, height, c.scheme, rps);
    Decoded ours = pipeline_decode(c.scheme, coded, c.width, height, c.rows_per_strip);
    EXPECT_EQ(ours.bits, theirs.bits) << pattern_name(p);
    EXPECT_EQ(ours.bits, image.bits) << pattern_name(p);
    EXPECT_EQ(ours.warnings, 0u) << pattern_name(p) << " " << ours.text;
    EXPECT_EQ(ours.status, 0u) << pattern_name(p) << " " << ours.text;
  }
}

// Crosses 4 schemes, 5 widths and 2 strip heights into 40 cases. Width 9 leaves 7 pad bits in its
// second byte, 1728 fills whole bytes, and 5000 exceeds the longest make-up code of 2560, so a
// full-width run takes several codes: 2560 + 2432 + 8.
std::vector<DecodeCase> decode_cases() {
  std::vector<DecodeCase> cases;
  for (Scheme s : {Scheme::g3_1d, Scheme::g3_2d, Scheme::g3_1d_fill, Scheme::g4})
    for (uint32_t w : {1u, 9u, 67u, 1728u, 5000u})
      for (uint32_t rps : {0u, 7u}) cases.push_back({s, w, rps});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Schemes, DecodeAgainstLibtiff, ::testing::ValuesIn(decode_cases()),
                         [](const ::testing::TestParamInfo<DecodeCase>& info) {
                           // gtest wants unique names of letters, digits and underscores; a case
                           // reads as the scheme name followed by _1728_rps7.
                           return std::string(scheme_name(info.param.scheme)) + "_" +
                                  std::to_string(info.param.width) + "_rps" +
                                  std::to_string(info.param.rows_per_strip);
                         });

// White is a 0 bit, so width 40 and height 5 give 25 zero bytes. The cast makes the product a
// size_t.
std::vector<uint8_t> white_lines(uint32_t width, uint32_t height) {
  return std::vector<uint8_t>(((width + 7) / 8) * static_cast<size_t>(height), 0);
}

// Whatever the damage, the engine must deliver a page of full size and report no error, at most
// warnings.
TEST(DecodeCCITT, DamagedDataKeepsTheHeight) {
  for (Scheme scheme : {Scheme::g3_1d, Scheme::g3_2d, Scheme::g3_1d_fill, Scheme::g4}) {
    for (uint32_t rps : {0u, 7u}) {
      Bitmap image = make_bitmap(300, 45, Pattern::drawing, 3);
      Coded good = tiff_encode(image, scheme, rps ? rps : 45);
      std::vector<Coded> damaged;
      // Truncated: only the first strip's count shrinks, the others keep theirs.
      for (size_t keep : {size_t{1}, good.data.size() / 3, good.data.size() - 1}) {
        Coded c = good;
        // The counts must add up to the shortened data. With three strips of 100 bytes, keeping
        // 299 lowers the last count to 99; keeping 100 cuts more than the last strip holds, so a
        // single count of 100 replaces the list.
        size_t cut = good.data.size() - keep;
        c.data.resize(keep);
        if (c.strip_bytes.back() >= cut)
          c.strip_bytes.back() -= static_cast<unsigned int>(cut);
        else
          c.strip_bytes.assign(1, static_cast<unsigned int>(keep));
        damaged.push_back(c);
      }
      for (uint32_t seed = 1; seed <= 6; ++seed) {
        Coded c = good;
        // Flips three bits at places fixed by the seed, so a failure can be repeated. Seed 1
        // starts with bit 1 of byte 7919 modulo the size.
        for (int k = 0; k < 3; ++k) c.data[(seed * 7919u + k * 104729u) % c.data.size()] ^= 1u << ((seed + k) % 8);
        damaged.push_back(c);
      }
      // Cases 0 to 2 are the cuts and 3 to 8 the bit flips. Only the first two must warn when
      // pixels differ; the third loses just one byte.
      for (size_t i = 0; i < damaged.size(); ++i) {
        Decoded d = pipeline_decode(scheme, damaged[i], image.width, image.height, rps);
        EXPECT_EQ(d.bits.size(), image.bits.size()) << scheme_name(scheme) << " rps " << rps << " case " << i;
        EXPECT_FALSE(cip_is_error(static_cast<CIP_StatusCode>(d.status))) << d.text;
        if (d.bits != image.bits) {
          // Damage that changed pixels but read as valid codes cannot be seen;
          // a stream cut before the last line always can.
          if (i < 2) {
            EXPECT_GE(d.warnings, 1u) << scheme_name(scheme) << " case " << i;
          }
        }
        if (d.warnings) {
          // The same code and text are expected for all schemes, whichever engine ran.
          EXPECT_EQ(d.status, 0x40400000u);
          EXPECT_EQ(d.text, "CIP_DecodeCCITTEngine::execute()");
        }
      }
    }
  }
}

TEST(DecodeCCITT, DamagedStripDoesNotShiftLaterStrips) {
  const uint32_t rps = 7;
  Bitmap image = make_bitmap(1728, 70, Pattern::drawing, 5);
  for (Scheme scheme : {Scheme::g4, Scheme::g3_2d, Scheme::g3_1d}) {
    Coded good = tiff_encode(image, scheme, rps);
    // 70 lines at 7 per strip; the code below indexes strips 0 and 1.
    ASSERT_EQ(good.strip_bytes.size(), 10u);
    // Zero bits from the middle of strip 1 (lines 7..13) to its end, or the
    // strip's tail cut off: no code is valid there.
    for (int variant = 0; variant < 2; ++variant) {
      Coded bad = good;
      // Strips lie end to end, so the length of strip 0 is the offset of strip 1.
      size_t start = good.strip_bytes[0];
      size_t len = good.strip_bytes[1];
      if (variant == 0) {
        for (size_t k = start + len / 2; k < start + len; ++k) bad.data[k] = 0;
      } else {
        bad.data.erase(bad.data.begin() + static_cast<long>(start + len / 2), bad.data.begin() + static_cast<long>(start + len));
        // The count shrinks by exactly the bytes erased, or all later strips would start at the
        // wrong place. A strip of 101 bytes loses 51 and keeps 50.
        bad.strip_bytes[1] = static_cast<unsigned int>(len / 2);
      }
      Decoded d = pipeline_decode(scheme, bad, image.width, image.height, rps);
      // Fatal, because the memcmp below would read past a shorter result.
      ASSERT_EQ(d.bits.size(), image.bits.size());
      EXPECT_GE(d.warnings, 1u);
      size_t row = image.row_bytes();
      for (uint32_t y = 0; y < image.height; ++y) {
        if (y >= rps && y < 2 * rps) continue;
        EXPECT_EQ(0, memcmp(d.bits.data() + row * y, image.row(y), row))
            << scheme_name(scheme) << " variant " << variant << " line " << y;
      }
    }
  }
}

// The page is filled even when nothing decodes: each of the 5 lines comes out white and adds one
// warning.
TEST(DecodeCCITT, EmptyInputGivesWhiteLines) {
  for (Scheme scheme : {Scheme::g3_1d, Scheme::g3_2d, Scheme::g4}) {
    Coded empty;
    empty.data.assign(1, 0);  // one zero byte: no code at all
    Decoded d = pipeline_decode(scheme, empty, 40, 5, 0);
    EXPECT_EQ(d.bits, white_lines(40, 5));
    EXPECT_EQ(d.warnings, 5u) << scheme_name(scheme);
  }
}

TEST(MMRDecoder, EofbEndsTheData) {
  // Three lines coded, then EOFB; the page is ten lines high.
  Bitmap image = make_bitmap(50, 3, Pattern::checker);
  std::vector<uint8_t> coded = mmr_encode(image);
  MemoryIn in(coded);
  TZMMRDecoder decoder(&in, 50, 10, nullptr, nullptr, nullptr);
  // 50 pixels take 7 bytes.
  std::vector<uint8_t> line(7);
  for (uint32_t y = 0; y < 10; ++y) {
    ASSERT_TRUE(decoder.decode(line.data())) << y;
    // Coded lines report 1. After the end mark, decode() still succeeds and gives white lines with
    // kRtc until the requested height is reached.
    if (y < 3) {
      EXPECT_EQ(decoder.status_code(), 1);
      EXPECT_EQ(0, memcmp(line.data(), image.row(y), 7));
    } else {
      EXPECT_EQ(decoder.status_code(), TZCCITTBase::kRtc);
      EXPECT_EQ(line, std::vector<uint8_t>(7, 0));
      if (y == 3) {
        // The text counts from 1: position 0 is the 1th pixel, and y 3 is the 4th line.
        EXPECT_STREQ(decoder.status().text(), "unexpected RTC or EOB around 1th pixel in 4th line.");
      }
    }
  }
  // All ten lines have been handed out, so an eleventh call is refused.
  EXPECT_FALSE(decoder.decode(line.data()));
  EXPECT_EQ(decoder.status_code(), TZCCITTBase::kBadState);
}

// Hands out one byte a read, so the decoder refills at other points of the code.
class ByteAtATimeIn : public TZCCITTDataInStream {
 public:
  explicit ByteAtATimeIn(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  bool get(uint8_t& byte) override {
    if (pos_ >= bytes_.size()) return false;
    byte = bytes_[pos_++];
    return true;
  }
  // Answers at most 1 however much is asked for; 0 means the data has ended.
  size_t read(uint8_t* bytes, size_t n) override { return n > 0 && get(bytes[0]) ? 1 : 0; }

 private:
  // A reference, so the vector must outlive the stream.
  const std::vector<uint8_t>& bytes_;
  size_t pos_ = 0;
};

// Two decoders read the same bytes, one in large reads and one byte by byte. Result, pixels,
// status and position must agree on every line, for damaged data as well, so decoding cannot
// depend on where a refill falls.
TEST(MMRDecoder, ShortReadsCutsAndFlipsDecodeAlike) {
  Bitmap image = make_bitmap(203, 40, Pattern::drawing, 5);
  const std::vector<uint8_t> coded = mmr_encode(image);
  for (size_t cut : {coded.size(), coded.size() * 2 / 3, coded.size() / 3, size_t{9}, size_t{1}}) {
    for (bool flip : {false, true}) {
      std::vector<uint8_t> data(coded.begin(), coded.begin() + static_cast<std::ptrdiff_t>(cut));
      // Flips one bit of the middle byte; a cut of 1 hits byte 0, which still exists.
      if (flip) data[cut / 2] ^= 0x10;
      MemoryIn whole(data);
      ByteAtATimeIn bytewise(data);
      TZMMRDecoder a(&whole, 203, 40, nullptr, nullptr, nullptr);
      TZMMRDecoder b(&bytewise, 203, 40, nullptr, nullptr, nullptr);
      // 203 pixels take 26 bytes.
      std::vector<uint8_t> la(26), lb(26);
      for (uint32_t y = 0; y < 40; ++y) {
        bool ok = a.decode(la.data());
        ASSERT_EQ(ok, b.decode(lb.data())) << cut << " " << y;
        ASSERT_EQ(la, lb) << cut << " " << y;
        ASSERT_EQ(a.status_code(), b.status_code()) << cut << " " << y;
        ASSERT_EQ(a.status().position, b.status().position) << cut << " " << y;
        if (!ok) break;
        // Only whole, unflipped data has to match the source image; the other runs are compared
        // with each other.
        if (cut == coded.size() && !flip) {
          EXPECT_EQ(0, memcmp(la.data(), image.row(y), 26)) << y;
        }
      }
    }
  }
}

// Checks against an encoder other than libtiff. It needs pbmtog3 on the path; without it the pipe
// gives no data and the test fails at the empty check.
TEST(MHDecoder, RawG3FromNetpbm) {
  Bitmap image = make_bitmap(203, 57, Pattern::drawing, 11);
  char pbm_name[] = "/tmp/ccitt_pbmXXXXXX";
  int fd = mkstemp(pbm_name);
  ASSERT_GE(fd, 0);
  // mkstemp has created the file; the stream below opens it again by name.
  close(fd);
  {
    // The inner scope closes and flushes the file before pbmtog3 reads it.
    std::ofstream pbm(pbm_name, std::ios::binary);
    // Raw PBM packs 8 pixels to a byte with 1 as black, so the bitmap's bits are written
    // unchanged.
    pbm << "P4\n" << image.width << " " << image.height << "\n";
    pbm.write(reinterpret_cast<const char*>(image.bits.data()), static_cast<std::streamsize>(image.bits.size()));
  }
  std::string command = std::string("pbmtog3 -nofixedwidth ") + pbm_name + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  Coded g3;
  // An int, so that EOF stays distinct from the byte 0xFF.
  int ch;
  while ((ch = fgetc(pipe)) != EOF) g3.data.push_back(static_cast<uint8_t>(ch));
  pclose(pipe);
  remove(pbm_name);
  ASSERT_FALSE(g3.data.empty());
  Decoded d = pipeline_decode(Scheme::g3_1d, g3, image.width, image.height, 0);
  EXPECT_EQ(d.bits, image.bits);
  EXPECT_EQ(d.warnings, 0u) << d.text;
}

TEST(CCITTBase, ReportTexts) {
  std::vector<uint8_t> nothing;
  MemoryIn none(nothing);
  // Each row sets a code and position, then gives the line to report, the code expected
  // afterwards, whether coding may go on, and the text. Code -4 shows the difference: a decoder
  // changes it to 12 and goes on, an encoder keeps it and stops.
  struct Case {
    bool decoder;
    // The position is 0-based and printed plus one, 99 as the 100th pixel; the line is printed as
    // given.
    int32_t code, position, line;
    int32_t code_after;
    bool go_on;
    const char* text;
  } cases[] = {
      {true, 12, 99, 7, 12, true, "bad code recoverable by EOL around 100th pixel in 7th line."},
      {true, -4, 0, 3, 12, true, "unexpected EOL or unexpected End of Data(Data Stream Error) around 1th pixel in 3th line."},
      {false, -4, 0, 3, -4, false, "unexpected EOL or unexpected End of Data(Data Stream Error) around 1th pixel in 3th line."},
      {true, -12, 41, 2, 12, true, "bad code around 42th pixel in 2th line."},
      {true, -10, 0, 1, 10, true, "bad code around 1th pixel in 1th line."},
      {true, -2, 0, 0, -2, false, "unrecoverable error.around 1th pixel in 0th line."},
  };
  for (const Case& c : cases) {
    // New objects for each case, so no status carries over from the one before.
    MemoryOut out;
    TZMMRDecoder decoder(&none, 8, 1, nullptr, nullptr, nullptr);
    TZMMREncoder encoder(&out, 8, 1, nullptr, nullptr, nullptr);
    TZCCITTBase& base = c.decoder ? static_cast<TZCCITTBase&>(decoder) : static_cast<TZCCITTBase&>(encoder);
    base.set_status(c.code, c.position);
    EXPECT_EQ(base.report_error(c.line), c.go_on) << c.text;
    EXPECT_EQ(base.status_code(), c.code_after);
    EXPECT_STREQ(base.status().text(), c.text);
  }
}

}  // namespace

namespace ccitt_test {
// Must match the declaration in test_ccitt_corpus.cpp member for member.
struct CorpusDecode {
  std::vector<uint8_t> bits;
  uint64_t warnings = 0;
  uint32_t status = 0;
};
// Gives the corpus test a way to pipeline_decode(), which the unnamed namespace hides from other
// files.
CorpusDecode corpus_decode(Scheme scheme, const Coded& coded, uint32_t width, uint32_t height, uint32_t rps) {
  Decoded d = pipeline_decode(scheme, coded, width, height, rps);
  return {d.bits, d.warnings, d.status};
}
}  // namespace ccitt_test
