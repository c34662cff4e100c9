// MMR encoding: byte-exact against libtiff's Group 4 coder, worked bytes, the
// encode operation and its engine.
#include <gtest/gtest.h>

#include "core/ccitt/cip_encodemmr.h"
#include "core/ccitt/tzmmrdecoder.h"
#include "core/ccitt/tzmmrencoder.h"
#include "core/memory/cip_readbytearray.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/engine/cip_generateengine.h"
#include "support/cip_test_engines.h"
#include "support/cip_test_memory.h"
#include "test_ccitt_support.h"

using namespace cip;
using namespace cip_test;
using namespace ccitt_test;

namespace {

struct EncodeCase {
  uint32_t width;
  uint32_t height;
  Pattern pattern;
};

class MMRAgainstLibtiff : public ::testing::TestWithParam<EncodeCase> {};

// Rows per strip equals the height, so libtiff writes the page as one strip and its data is a
// single Group 4 stream that can be compared with ours as it stands. The width doubles as the
// seed, so a failing case draws from the same random numbers on each run.
TEST_P(MMRAgainstLibtiff, SameBytes) {
  const EncodeCase& c = GetParam();
  Bitmap image = make_bitmap(c.width, c.height, c.pattern, c.width);
  Coded theirs = tiff_encode(image, Scheme::g4, c.height);
  EXPECT_EQ(mmr_encode(image), theirs.data);
}

std::vector<EncodeCase> encode_cases() {
  std::vector<EncodeCase> cases;
  // Widths 7, 8 and 9 lie around a byte boundary. 19866 is longer than 2560, the longest make-up
  // code, so a run can need several codes: the first all-black line holds one of 7 x 2560 + 1920 +
  // 26 pixels. The widest images get 24 lines instead of 61, which keeps them small.
  for (uint32_t w : {1u, 7u, 8u, 9u, 1728u, 19866u})
    for (Pattern p : {Pattern::white, Pattern::black, Pattern::checker, Pattern::drawing, Pattern::noise})
      cases.push_back({w, w > 2000 ? 24u : 61u, p});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Widths, MMRAgainstLibtiff, ::testing::ValuesIn(encode_cases()),
                         [](const ::testing::TestParamInfo<EncodeCase>& info) {
                           return std::string(pattern_name(info.param.pattern)) + "_" +
                                  std::to_string(info.param.width);
                         });

// Codes one page from run lists, one list per line, with (start, end) pairs that are both
// inclusive. The number of lists is the page height the encoder is told, so the last encode() call
// also has to end the stream; no other call follows before the bytes are read.
std::vector<uint8_t> encode_lines(uint32_t width, const std::vector<std::vector<uint32_t>>& runs,
                                  const TZMMROption* option = nullptr) {
  MemoryOut out;
  TZMMREncoder encoder(&out, width, static_cast<uint32_t>(runs.size()), option, nullptr, nullptr);
  for (auto line : runs) {
    line.push_back(0xFFFFFFFFu);
    line.push_back(0xFFFFFFFFu);
    EXPECT_TRUE(encoder.encode(line.data(), line.size()));
  }
  return out.bytes;
}

// Packs a string of 0 and 1 (blanks ignored) most significant bit first.
std::vector<uint8_t> from_bits(const std::string& text) {
  // A new byte starts as zero at every eighth digit, so the unused low bits of the last byte are
  // the zero fill that the coder writes too. For example "001 00111" gives 0x27.
  std::vector<uint8_t> bytes;
  int n = 0;
  for (char ch : text) {
    if (ch == ' ') continue;
    if (n % 8 == 0) bytes.push_back(0);
    if (ch == '1') bytes.back() |= static_cast<uint8_t>(0x80u >> (n % 8));
    ++n;
  }
  return bytes;
}

// The blank in front only separates it from the code before. After a single V0 bit the stream is
// 25 bits long, with ones at bits 0, 12 and 24, which gives 80 08 00 80 with seven fill bits.
const std::string kEofb = " 000000000001 000000000001";

// In the pass mode case the reference run covers 10 to 19 and the new one 50 to 59. The pass code
// moves the coding position to 20, so the horizontal code that follows counts 30 white pixels
// (00000011), not 50, and then 10 black ones (0000100). The closing V0 stands for the line end,
// which matches the end of the reference line at 100.
TEST(MMREncoder, WorkedBytes) {
  // One white line: V0, then EOFB and fill.
  EXPECT_EQ(encode_lines(8, {{}}), (std::vector<uint8_t>{0x80, 0x08, 0x00, 0x80}));
  // Run [10, 19] of width 100: horizontal (white 10, black 10), then V0.
  EXPECT_EQ(encode_lines(100, {{10, 19}}), from_bits("001 00111 0000100 1" + kEofb));
  // A line like the one above: V0 for each change and the line end.
  EXPECT_EQ(encode_lines(100, {{10, 19}, {10, 19}}), from_bits("001 00111 0000100 1  1 1 1" + kEofb));
  // Pass mode: the reference run ends before the coding line changes.
  EXPECT_EQ(encode_lines(100, {{10, 19}, {50, 59}}),
            from_bits("001 00111 0000100 1  0001 001 00000011 0000100 1" + kEofb));
}

TEST(MMREncoder, OptionsChangeTheStreamEnd) {
  TZMMROption no_rtc;
  no_rtc.rtc = 0;
  EXPECT_EQ(encode_lines(8, {{}}, &no_rtc), (std::vector<uint8_t>{0x80}));
  TZMMROption aligned;
  aligned.rtc = 0;
  // Without alignment the two V0 bits would share a byte and give 0xC0.
  aligned.byte_align = 1;
  // Each line starts on a byte: 1000 0000, 1000 0000.
  EXPECT_EQ(encode_lines(8, {{}, {}}, &aligned), (std::vector<uint8_t>{0x80, 0x80}));
}

// The run words are checked against width 100, whose last pixel is 99. The encoder in the loop is
// set up for two lines, so each refusal comes from the words and not from the line count.
TEST(MMREncoder, RefusesBadRunsAndExtraLines) {
  struct Case {
    std::vector<uint32_t> words;
  } cases[] = {
      {{5, 4, ~0u, ~0u}},           // start after end
      {{3, 100, ~0u, ~0u}},         // end beyond the line
      {{3, 99, 0, 1, ~0u, ~0u}},    // descending
      {{3, 5}},                     // no end pair within the words given
  };
  for (const Case& c : cases) {
    MemoryOut out;
    TZMMREncoder encoder(&out, 100, 2, nullptr, nullptr, nullptr);
    EXPECT_FALSE(encoder.encode(c.words.data(), c.words.size()));
    EXPECT_EQ(encoder.status_code(), TZCCITTBase::kBadArgument);
  }
  MemoryOut out;
  TZMMREncoder encoder(&out, 8, 1, nullptr, nullptr, nullptr);
  uint8_t line = 0;
  EXPECT_TRUE(encoder.encode(&line));
  EXPECT_FALSE(encoder.encode(&line));
  EXPECT_EQ(encoder.status_code(), TZCCITTBase::kBadState);
}

TEST(MMREncoder, RefusedOutputIsFatal) {
  MemoryOut out;
  out.limit = 3;
  Bitmap image = make_bitmap(1728, 40, Pattern::noise);
  TZMMREncoder encoder(&out, image.width, image.height, nullptr, nullptr, nullptr);
  bool ok = true;
  for (uint32_t y = 0; y < image.height && ok; ++y) ok = encoder.encode(image.row(y));
  EXPECT_FALSE(ok);
  EXPECT_EQ(encoder.status_code(), TZCCITTBase::kStreamEnd);
  // The failure sticks: a valid row is refused too once the output has broken off.
  EXPECT_FALSE(encoder.encode(image.row(0)));
}

TEST(MMREncoder, UncompressedModeIsRefused) {
  MemoryOut out;
  TZMMROption option;
  option.uncompressed = 1;
  TZMMREncoder encoder(&out, 8, 1, &option, nullptr, nullptr);
  uint8_t line = 0;
  EXPECT_FALSE(encoder.encode(&line));
}

// Delivers the first lines of a bitmap, then ends as if the data ran out.
class ShortSource : public CIP_GenerateEngine {
 public:
  explicit ShortSource(CIP_Manager* manager) : CIP_GenerateEngine(manager) {}
  using CIP_GenerateEngine::initiate;
  bool initiate(const CIP_Header* header, CIP_DstBuffer* dst, const Bitmap* image, uint32_t lines) {
    // The base call comes first, since the block size below is taken from header_. A block holds
    // one line, which is what execute() hands over per call.
    if (!CIP_GenerateEngine::initiate(header, dst)) return false;
    image_ = image;
    lines_ = lines;
    return dst->block_bytes(header_.line_bytes());
  }
  // Returning false after lines_ lines, while the header may promise more, is what makes the input
  // short. With lines equal to the image height it is a complete source.
  bool execute() override {
    if (done_ >= lines_) return false;
    uint8_t* out = dst_->get();
    if (!out) return false;
    memcpy(out, image_->row(done_++), image_->row_bytes());
    return dst_->release(image_->row_bytes());
  }

 private:
  const Bitmap* image_ = nullptr;
  uint32_t lines_ = 0;
  uint32_t done_ = 0;
};

class ShortSourceOp : public CIP_EngineCreator {
 public:
  explicit ShortSourceOp(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  CIP_Engine* engine(const CIP_Header* header, const Bitmap* image, uint32_t lines) {
    CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
    // A null dst skips the creation, and the null engine still goes through regist_engine(). The
    // source buffer is null because this engine generates its data.
    CIP_Engine* e = dst ? manager_->create_initiated<ShortSource>(header, dst, image, lines) : nullptr;
    return regist_engine(e, nullptr, dst);
  }
};

// The encode operation over the first lines of image with a header of its
// full height; answers the coded stream.
std::vector<uint8_t> pipeline_encode(TestManager& manager, const Bitmap& image, uint32_t lines,
                                     bool expect_engine = true) {
  CIP_Header header(&manager);
  make_header(header, image.width, image.height, 1, 1);
  CIP_Engine* in = ShortSourceOp(&manager).engine(&header, &image, lines);
  CIP_EncodeMMR encode(&manager);
  CIP_Engine* mmr = encode.engine(in);
  // The allocation failure test passes false, as a null engine is then a valid outcome and goes on
  // to the sink.
  if (expect_engine) {
    EXPECT_NE(mmr, nullptr);
    if (mmr) {
      EXPECT_EQ(mmr->header()->encode_type(), CIP_EncodeType_mmr::instance());
    }
  }
  std::vector<uint8_t> out;
  pull(TestSink(&manager).engine(mmr, &out));
  return out;
}

TEST(EncodeMMR, PipelineGivesTheCodecStream) {
  uint64_t leaked = 0;
  {
    TestManager manager(&leaked);
    Bitmap image = make_bitmap(1728, 300, Pattern::drawing);
    std::vector<uint8_t> out = pipeline_encode(manager, image, image.height);
    EXPECT_NO_STATUS(manager);
    EXPECT_EQ(out, mmr_encode(image));
    CIP_Status status(&manager);
    EXPECT_TRUE(manager.terminate(status));
  }
  EXPECT_EQ(leaked, 0u);
}

TEST(EncodeMMR, ShortInputIsWrittenOutAndReported) {
  TestManager manager;
  Bitmap image = make_bitmap(64, 10, Pattern::checker);
  // The header promises 10 lines, the source gives 6.
  std::vector<uint8_t> out = pipeline_encode(manager, image, 6);
  EXPECT_STATUS(manager, 0x80400000u, "CIP_EncodeCCITTEngine::execute()");
  // What was coded is all there: the six lines decode back.
  MemoryIn in(out);
  TZMMROption option;
  // The decoder is told 6 lines, the number that was coded, and not the 10 of the header.
  TZMMRDecoder decoder(&in, 64, 6, &option, nullptr, nullptr);
  std::vector<uint8_t> line(8);
  for (uint32_t y = 0; y < 6; ++y) {
    ASSERT_TRUE(decoder.decode(line.data()));
    EXPECT_EQ(decoder.status_code(), 1) << y;
    EXPECT_EQ(0, memcmp(line.data(), image.row(y), 8)) << y;
  }
}

TEST(EncodeMMR, OperationChecks) {
  {
    TestManager manager;
    EXPECT_EQ(CIP_EncodeMMR(&manager).engine(nullptr), nullptr);
    EXPECT_STATUS(manager, 0x80800000u, "CIP_EncodeMMR::engine()");
  }
  {
    TestManager manager;
    CIP_Header header(&manager);
    make_header(header, 8, 1, 1, 1);
    header.encode_type(CIP_EncodeType_mmr::instance());
    uint8_t data[4] = {0x80, 0x08, 0x00, 0x80};
    CIP_Engine* in = CIP_ReadByteArray(&manager).engine(&header, data, sizeof data);
    // Input that is already MMR comes back as the same engine, with nothing added to the pipeline.
    EXPECT_EQ(CIP_EncodeMMR(&manager).engine(in), in);
  }
  {
    TestManager manager;
    CIP_Header header(&manager);
    make_header(header, 8, 1, 1, 1);
    header.encode_type(CIP_EncodeType_pack_bits::instance());
    uint8_t data[2] = {0, 0};
    CIP_Engine* in = CIP_ReadByteArray(&manager).engine(&header, data, sizeof data);
    // Here the operation itself turns down the encode type. In the next block the encode type is
    // left alone and it is the engine's initiate() that refuses, as the status texts show.
    EXPECT_EQ(CIP_EncodeMMR(&manager).engine(in), nullptr);
    EXPECT_STATUS(manager, 0x81000000u, "CIP_EncodeMMR::engine()");
  }
  {
    TestManager manager;
    CIP_Header header(&manager);
    make_header(header, 8, 1, 8, 1);
    uint8_t data[8] = {};
    CIP_Engine* in = CIP_ReadByteArray(&manager).engine(&header, data, sizeof data);
    EXPECT_EQ(CIP_EncodeMMR(&manager).engine(in), nullptr);
    EXPECT_STATUS(manager, 0x81000000u, "CIP_EncodeCCITTEngine::initiate()");
  }
}

TEST(EncodeMMR, EveryAllocationFailureIsClean) {
  Bitmap image = make_bitmap(200, 20, Pattern::drawing);
  for (uint64_t n = 1; n < 40; ++n) {
    uint64_t leaked = 0;
    {
      TestManager manager(&leaked, n);
      // The output is ignored, since a round may end in a full stream or in none. What counts is
      // the leak count, read after the manager of that round is gone.
      pipeline_encode(manager, image, image.height, false);
      CIP_Status status(&manager);
      manager.terminate(status);
    }
    EXPECT_EQ(leaked, 0u) << n;
  }
}

}  // namespace
