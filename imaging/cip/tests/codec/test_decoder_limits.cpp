// What the decoders take from a stated size: a line above the page's line
// limit is refused before anything is allocated for it, and a stated height
// far beyond the data ends the page once the fill bounds are spent.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/ccitt/tzmhdecoder.h"
#include "core/ccitt/tzmmrdecoder.h"
#include "core/ccitt/tzmrdecoder.h"
#include "core/decode/cip_decodeflate.h"
#include "core/decode/cip_decodemh.h"
#include "core/decode/cip_decodemhtotzrle.h"
#include "core/decode/cip_decodemmr.h"
#include "core/decode/cip_decodemmrtotzrle.h"
#include "core/decode/cip_decodemr.h"
#include "core/decode/cip_decodemrtotzrle.h"
#include "core/decode/cip_decodepackbits.h"
#include "core/decode/cip_decodetzrle.h"
#include "core/decode/cip_decodewinrle8.h"
#include "core/not/cip_not.h"
#include "core/packbits/cip_tzpackbitsdecoder.h"
#include "core/tzrle/cip_croptzrle.h"
#include "decode_test_jobs.h"
#include "framework/base/cip_limits.h"

using namespace cip;
using namespace cip_test;
using namespace decode_jobs;

namespace {

using Build = std::function<CIP_Engine*(CIP_Manager*, CIP_Engine*)>;

template <class Op>
Build decode_with() {
  return [](CIP_Manager* m, CIP_Engine* in) -> CIP_Engine* {
    Op* op = m->create<Op>();
    CIP_Engine* e = op ? op->engine(in) : nullptr;
    cip_destroy(op);
    return e;
  };
}

struct Stated {
  const char* name;
  Build build;  // null: the LZW engine on the data
  const CIP_EncodeType* type;
  uint64_t width, height;
  uint16_t bits;
  uint64_t out_line = 0;  // bytes of an empty output line; 0: a raw line
  int32_t rows_per_strip = 0;  // LZW: strips of this many rows, each of the whole data
};

// The stated picture over a few bytes of data, through build.
Outcome decode(const Stated& c, const std::vector<uint8_t>& data) {
  return run([&](TestManager& m) -> CIP_Engine* {
    // An old decoder's request for its line fails fast instead of paging.
    m.memory_manager().refuse_above(uint64_t{1} << 30);
    CIP_Header header(&m);
    coded_header(header, c.type, c.width, c.height, c.bits, 1);
    if (c.type == CIP_EncodeType_win_rle8::instance()) {
      static const uint8_t table[6] = {0, 0, 0, 255, 255, 255};
      header.color_type(CIP_ColorType_s_rgb::instance());
      header.palette().bits = 8;
      header.palette().channels = 3;
      header.palette().entries = 2;
      header.palette().value(table, sizeof table);
    }
    if (!c.build) {
      header.encode_type(CIP_EncodeType_raw::instance());
      CIP_Vector<unsigned int> counts(&m);
      if (c.rows_per_strip) counts.push_back(static_cast<unsigned int>(data.size()));
      CIP_DecodeLZWOption option(&m, 8, true, 0, false, c.rows_per_strip, &counts);
      return lzw_from_bytes(m, header, data, option);
    }
    return c.build(&m, bytes_engine(m, header, data));
  });
}

TEST(DecoderLimits, LinesAboveTheLimitAreRefusedUnallocated) {
  const Stated cases[] = {
      {"MH", decode_with<CIP_DecodeMH>(), CIP_EncodeType_mh::instance(), 0x7FFFFFF0, 4, 1},
      {"MR", decode_with<CIP_DecodeMR>(), CIP_EncodeType_mr::instance(), 0x7FFFFFF0, 4, 1},
      {"MMR", decode_with<CIP_DecodeMMR>(), CIP_EncodeType_mmr::instance(), 0x7FFFFFF0, 4, 1},
      // Run lines take 4 bytes a pixel at most: 2^24 pixels need 64 MiB.
      {"MH to runs", decode_with<CIP_DecodeMHToTZRLE>(), CIP_EncodeType_mh::instance(), 1 << 24, 4, 1},
      {"MR to runs", decode_with<CIP_DecodeMRToTZRLE>(), CIP_EncodeType_mr::instance(), 1 << 24, 4, 1},
      {"MMR to runs", decode_with<CIP_DecodeMMRToTZRLE>(), CIP_EncodeType_mmr::instance(), 1 << 24, 4, 1},
      {"PackBits", decode_with<CIP_DecodePackBits>(), CIP_EncodeType_pack_bits::instance(), 0xFFFFFFFF, 4, 8},
      {"Flate", decode_with<CIP_DecodeFlate>(), CIP_EncodeType_flate::instance(), 0x80000000, 4, 8},
      {"WinRLE8", decode_with<CIP_DecodeWinRLE8>(), CIP_EncodeType_win_rle8::instance(), 0x80000000, 4, 8},
      {"LZW", nullptr, CIP_EncodeType_lzw::instance(), 0x80000000, 4, 8},
      {"runs to raw", decode_with<CIP_DecodeTZRLE>(), CIP_EncodeType_tz_rle::instance(), 0x7FFFFFFF, 4, 1},
      {"runs inverted", [](CIP_Manager* m, CIP_Engine* in) { return CIP_Not(m).engine(in); },
       CIP_EncodeType_tz_rle::instance(), 0xFFFFFFFF, 4, 1},
      {"runs cropped", [](CIP_Manager* m, CIP_Engine* in) { return CIP_CropTZRLE(m).engine(in, 1, 0, ~0ull, 1); },
       CIP_EncodeType_tz_rle::instance(), 0xFFFFFFFF, 4, 1},
  };
  const std::vector<uint8_t> data = {0x80, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
  for (const Stated& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome o = decode(c, data);
    EXPECT_FALSE(o.built);
    EXPECT_EQ(o.code, 0x81000000u) << o.text;
    EXPECT_LE(o.largest, cip_max_line_bytes);
    EXPECT_EQ(o.leaked, 0u);
  }
}

TEST(DecoderLimits, AStatedHeightFarBeyondTheDataEndsThePage) {
  // Empty coded data under a stated height of 10^6 lines.
  const uint64_t height = 1000000;
  const Stated cases[] = {
      {"MH", decode_with<CIP_DecodeMH>(), CIP_EncodeType_mh::instance(), 8, height, 1},
      {"MR", decode_with<CIP_DecodeMR>(), CIP_EncodeType_mr::instance(), 8, height, 1},
      {"MMR", decode_with<CIP_DecodeMMR>(), CIP_EncodeType_mmr::instance(), 8, height, 1},
      {"MMR to runs", decode_with<CIP_DecodeMMRToTZRLE>(), CIP_EncodeType_mmr::instance(), 8, height, 1, 8},
      {"MMR of 1 MiB lines", decode_with<CIP_DecodeMMR>(), CIP_EncodeType_mmr::instance(), (8 << 20) - 8, height, 1},
      {"LZW", nullptr, CIP_EncodeType_lzw::instance(), 8, height, 8},
      // Rows past a strip's data are zeroed and the next strip starts afresh.
      {"LZW in strips", nullptr, CIP_EncodeType_lzw::instance(), 8, height, 8, 0, height / 2},
  };
  for (const Stated& c : cases) {
    SCOPED_TRACE(c.name);
    // The LZW stream ends at once (clear code, end code); the CCITT data is
    // fill bits only.
    const std::vector<uint8_t> data =
        c.build ? std::vector<uint8_t>{0x00} : std::vector<uint8_t>{0x80, 0x40, 0x40};
    Outcome o = decode(c, data);
    EXPECT_TRUE(o.built);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.code, 0x80400000u) << o.text;
    // The missing lines are given up to the fill bounds, then the page ends.
    const uint64_t line = c.out_line ? c.out_line : (c.width * c.bits + 7) / 8;
    EXPECT_GE(o.bytes.size() / line + 1, std::min(cip_max_fill_lines, cip_max_fill_bytes / line));
    EXPECT_LE(o.bytes.size(), cip_max_fill_bytes + 2 * line);
    EXPECT_EQ(o.leaked, 0u);
  }
}

TEST(DecoderLimits, RowDecodersRefuseARowAboveTheLimit) {
  struct NoInput : TZCCITTDataInStream {
    bool get(uint8_t&) override { return false; }
  } none;
  struct NoBytes : TZPackBitsDecoder::DataInStream {
    bool read(uint8_t*) override { return false; }
    bool read(uint8_t*, uint32_t) override { return false; }
  } no_bytes;
  struct Case {
    const char* name;
    uint64_t width;
    bool taken;
  } cases[] = {
      {"A0 at 1200 dpi", 56000, true},
      {"2^31 - 16", 0x7FFFFFF0, false},
      {"2^24", 1 << 24, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t w = static_cast<uint32_t>(c.width);
    TZMHDecoder mh(&none, w, 1, nullptr, nullptr, nullptr);
    TZMRDecoder mr(&none, w, 1, nullptr, nullptr, nullptr);
    TZMMRDecoder mmr(&none, w, 1, nullptr, nullptr, nullptr);
    for (const TZCCITTDecoder* d : {static_cast<TZCCITTDecoder*>(&mh), static_cast<TZCCITTDecoder*>(&mr),
                                    static_cast<TZCCITTDecoder*>(&mmr)})
      EXPECT_EQ(d->status_code() > 0, c.taken);
    // A 32-bit row of that width.
    TZPackBitsDecoder packbits(c.width * 4, &no_bytes);
    EXPECT_EQ(packbits.status() == TZPackBitsDecoder::kOk, c.taken);
  }
  // Sizes past 32 bits are not narrowed into range.
  TZPackBitsDecoder wrapped((uint64_t{1} << 32) + 16, &no_bytes);
  EXPECT_EQ(wrapped.status(), TZPackBitsDecoder::kBadArgument);
}

TEST(DecoderLimits, ARowDecoderEndsThePageWhereTheDataEnds) {
  struct NoInput : TZCCITTDataInStream {
    bool get(uint8_t&) override { return false; }
  } none;
  // 1 MiB lines: the fill bytes run out long before the fill lines.
  for (uint32_t width : {8u, (8u << 20) - 8}) {
    SCOPED_TRACE(width);
    TZMMRDecoder d(&none, width, 0xFFFFFFFFu, nullptr, nullptr, nullptr);
    ASSERT_GT(d.status_code(), 0);
    std::vector<uint8_t> line((width + 7) / 8);
    uint64_t lines = 0;
    while (lines < 0xFFFFFFFFu && d.decode(line.data())) ++lines;
    EXPECT_TRUE(d.page_ended());
    EXPECT_GE(lines + 1, std::min(cip_max_fill_lines, cip_max_fill_bytes / line.size()));
    EXPECT_LE(lines, cip_max_fill_lines + 1);
    EXPECT_FALSE(d.decode(line.data()));
  }
}

}  // namespace
