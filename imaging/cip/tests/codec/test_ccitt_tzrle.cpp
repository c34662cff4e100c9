// CCITT data to and from run-length (tz_rle) lines.
#include <gtest/gtest.h>

#include "core/ccitt/cip_decodemhtotzrleengine.h"
#include "core/ccitt/cip_decodemmrtotzrleengine.h"
#include "core/ccitt/cip_decodemrtotzrleengine.h"
#include "core/ccitt/cip_encodemmr.h"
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

// The run-length stream of a bitmap: (start, end) words per run, then the end pair.
std::vector<uint8_t> tzrle_of(const Bitmap& image) {
  std::vector<uint32_t> words;
  for (uint32_t y = 0; y < image.height; ++y) {
    const uint8_t* row = image.row(y);
    uint32_t x = 0;
    while (x < image.width) {
      while (x < image.width && !(row[x / 8] & (0x80u >> (x % 8)))) ++x;
      // White up to the line end makes no run, so an all-white line is the end pair alone, 8
      // bytes.
      if (x >= image.width) break;
      // s is the first black pixel and x stops one past the last, so the stored end is x - 1. A
      // row byte 0x3C of width 8 gives 2, 5 and the end pair.
      uint32_t s = x;
      while (x < image.width && (row[x / 8] & (0x80u >> (x % 8)))) ++x;
      words.push_back(s);
      words.push_back(x - 1);
    }
    words.push_back(0xFFFFFFFFu);
    words.push_back(0xFFFFFFFFu);
  }
  std::vector<uint8_t> bytes(words.size() * 4);
  memcpy(bytes.data(), words.data(), bytes.size());
  return bytes;
}

class DecodeOp : public CIP_EngineCreator {
 public:
  explicit DecodeOp(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  template <class Engine, class Option>
  CIP_Engine* engine(CIP_Engine* input, const Option* option, const CIP_Vector<unsigned int>* counts, uint32_t rps) {
    if (!input) return nullptr;
    CIP_SrcBuffer* src = input->src_buffer();
    CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
    // The three decoding engines take the same arguments, so one template serves them: the caller
    // names Engine, and Option follows from the pointer. A missing buffer gives a null engine,
    // which still goes through regist_engine().
    Engine* e = dst && src ? manager_->create_initiated<Engine>(input->header(), src, dst, option, counts, rps) : nullptr;
    return regist_engine(e, src, dst);
  }
};

TEST(DecodeCCITTToTZRLE, GivesTheRunsOfTheImage) {
  Bitmap image = make_bitmap(1728, 45, Pattern::drawing, 9);
  for (Scheme scheme : {Scheme::g3_1d, Scheme::g3_2d, Scheme::g4}) {
    // 0 stands for one strip of the whole page, with counts left empty. 7 cuts the 45 lines into
    // six strips of 7 and one of 3. Their sizes go into counts, because each Group 4 strip starts
    // again from a white reference line and the decoder has to know where.
    for (uint32_t rps : {0u, 7u}) {
      Coded coded = tiff_encode(image, scheme, rps ? rps : image.height);
      TestManager manager;
      CIP_Header header(&manager);
      make_header(header, image.width, image.height, 1, 1);
      header.encode_type(scheme == Scheme::g4 ? CIP_EncodeType_mmr::instance()
                         : scheme == Scheme::g3_2d ? CIP_EncodeType_mr::instance()
                                                   : CIP_EncodeType_mh::instance());
      CIP_Engine* in = CIP_ReadByteArray(&manager).engine(&header, coded.data.data(), coded.data.size());
      CIP_Vector<unsigned int> counts(&manager);
      if (rps) counts.assign(coded.strip_bytes.begin(), coded.strip_bytes.end());
      DecodeOp op(&manager);
      CIP_Engine* e = nullptr;
      if (scheme == Scheme::g4) {
        // option ends with this block, before anything is pulled, so the engine has to take what
        // it needs from it while it is initiated.
        CIP_CCITTMMROption option;
        e = op.engine<CIP_DecodeMMRToTZRLEEngine>(in, &option, &counts, rps);
      } else if (scheme == Scheme::g3_2d) {
        CIP_CCITTMROption option;
        e = op.engine<CIP_DecodeMRToTZRLEEngine>(in, &option, &counts, rps);
      } else {
        CIP_CCITTMHOption option;
        e = op.engine<CIP_DecodeMHToTZRLEEngine>(in, &option, &counts, rps);
      }
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->header()->encode_type(), CIP_EncodeType_tz_rle::instance());
      std::vector<uint8_t> out;
      pull(TestSink(&manager).engine(e, &out));
      EXPECT_NO_STATUS(manager);
      EXPECT_EQ(out, tzrle_of(image)) << scheme_name(scheme) << " rps " << rps;
    }
  }
}

// The MMR operation over a run-length stream; answers the coded bytes.
std::vector<uint8_t> encode_tzrle(TestManager& manager, uint32_t width, uint32_t height,
                                  const std::vector<uint8_t>& stream) {
  CIP_Header header(&manager);
  make_header(header, width, height, 1, 1);
  // The encode type tells CIP_EncodeMMR that the bytes are runs and not pixels. A refusal shows up
  // in the manager's status, which the callers check.
  header.encode_type(CIP_EncodeType_tz_rle::instance());
  CIP_Engine* in = CIP_ReadByteArray(&manager).engine(&header, stream.data(), stream.size());
  CIP_EncodeMMR encode(&manager);
  std::vector<uint8_t> out;
  pull(TestSink(&manager).engine(encode.engine(in), &out));
  return out;
}

TEST(EncodeTZRLEToMMR, SameBytesAsLibtiff) {
  for (uint32_t width : {9u, 1728u, 19866u}) {
    for (Pattern p : {Pattern::white, Pattern::drawing, Pattern::noise}) {
      // The runs and libtiff's stream come from the same bitmap. Line lengths vary widely: a white
      // line is 8 bytes, while a noise line of width 19866 has nearly 5000 runs, about 40000
      // bytes.
      Bitmap image = make_bitmap(width, 20, p, 4);
      TestManager manager;
      // Lines are not aligned to the source blocks, so most span two of them.
      std::vector<uint8_t> out = encode_tzrle(manager, width, image.height, tzrle_of(image));
      EXPECT_NO_STATUS(manager);
      EXPECT_EQ(out, tiff_encode(image, Scheme::g4, image.height).data) << pattern_name(p) << " " << width;
    }
  }
}

TEST(EncodeTZRLEToMMR, RefusesRunsOutsideTheLine) {
  struct Case {
    std::vector<uint32_t> words;
  } cases[] = {
      {{5, 4, ~0u, ~0u}},         // start after end
      {{3, 101, ~0u, ~0u}},       // end beyond the width
      {{3, 100, ~0u, ~0u}},       // end on the width: one pixel past the line
      {{50, 60, 10, 20, ~0u, ~0u}},  // not in order
  };
  for (const Case& c : cases) {
    TestManager manager;
    // The bad runs sit on the second line of the page, so one line has already been accepted when
    // the engine meets them.
    std::vector<uint32_t> words = {1, 2, ~0u, ~0u};  // a good first line
    words.insert(words.end(), c.words.begin(), c.words.end());
    std::vector<uint8_t> bytes(words.size() * 4);
    memcpy(bytes.data(), words.data(), bytes.size());
    encode_tzrle(manager, 100, 2, bytes);
    EXPECT_STATUS(manager, 0x80400000u, "CIP_EncodeTZRLEToCCITTEngine::execute()");
  }
}

TEST(EncodeTZRLEToMMR, RefusesTooManyRunsAndShortInput) {
  {
    // Width 8 holds at most 4 runs and the end pair: 40 bytes.
    TestManager manager;
    // Each run lies within the line and in order, but 7 to 7 touches 6 to 6 without a white pixel
    // between. That makes five runs and the end pair, 48 bytes where 40 is the most.
    std::vector<uint32_t> words = {0, 0, 2, 2, 4, 4, 6, 6, 7, 7, ~0u, ~0u};
    std::vector<uint8_t> bytes(words.size() * 4);
    memcpy(bytes.data(), words.data(), bytes.size());
    encode_tzrle(manager, 8, 1, bytes);
    EXPECT_STATUS(manager, 0x80400000u, "CIP_EncodeTZRLEToCCITTEngine::execute()");
  }
  {
    // Two lines of a three-line page.
    TestManager manager;
    // The second line is just the end pair, so two complete lines arrive before the data stops.
    std::vector<uint32_t> words = {1, 2, ~0u, ~0u, ~0u, ~0u};
    std::vector<uint8_t> bytes(words.size() * 4);
    memcpy(bytes.data(), words.data(), bytes.size());
    std::vector<uint8_t> out = encode_tzrle(manager, 8, 3, bytes);
    EXPECT_STATUS(manager, 0x80400000u, "CIP_EncodeTZRLEToCCITTEngine::execute()");
    // The missing line is reported, yet what was coded before it still reaches the sink.
    EXPECT_FALSE(out.empty());
  }
}

}  // namespace
