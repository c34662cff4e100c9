// The sample-level steps behind the strip decoders: 4-bit widening, chroma
// upsampling, joining tz_rle strips, the L*a*b* offset.
#include <gtest/gtest.h>

#include "core/tiff/cip_alignytzrle.h"
#include "core/tiff/cip_convertbits4to8.h"
#include "core/tiff/cip_convertcielabtoicclab.h"
#include "core/tiff/cip_upsamplechroma.h"
#include "tiffread_support.h"

using namespace cip;
using namespace cip_test;
using namespace decode_jobs;

namespace {

// Each test feeds literal bytes through one conversion step and compares the result with bytes
// worked out by hand. The lambda given to run() builds a header, wraps the bytes with
// bytes_engine() and returns the step's engine, or null where the step refuses. The Outcome then
// carries the output bytes, the status code and text, and the leak count. A missing input or an
// empty list is expected as 0x80800000 with a text naming engine(), an unsuitable input or type as
// 0x81000000.
TEST(ConvertBits4To8, GraySpansTheRangePaletteKeepsIndices) {
  struct Case {
    bool palette;
    uint64_t width;
    std::vector<uint8_t> in, out;
  } cases[] = {
      {false, 2, {0x3C}, {0x33, 0xCC}},
      {false, 4, {0x0F, 0xF0}, {0x00, 0xFF, 0xFF, 0x00}},
      {true, 2, {0x3C}, {0x03, 0x0C}},
      // An odd width: two input bytes give three samples.
      {false, 3, {0x12, 0x3F}, {0x11, 0x22, 0x33}},
  };
  for (const Case& c : cases) {
    Outcome o = run([&](TestManager& m) -> CIP_Engine* {
      CIP_Header h(&m);
      make_header(h, c.width, 1, 4);
      // The first and third cases share the byte 0x3C and differ only in this header setup. With a
      // palette the nibbles must stay 3 and 12, since a widened 0x33 would point past the 16
      // entries.
      if (c.palette) {
        std::vector<uint8_t> table(16 * 3, 0);
        h.palette().bits = 8;
        h.palette().channels = 3;
        h.palette().entries = 16;
        h.palette().value(table.data(), table.size());
        h.color_type(CIP_ColorType_s_rgb::instance());
      }
      CIP_Engine* e = CIP_ConvertBits4To8(&m).engine(bytes_engine(m, h, c.in));
      // EXPECT and not ASSERT, because ASSERT returns void and cannot be used in a lambda that
      // returns an engine. The test of e comes first so that a refusal is not dereferenced.
      EXPECT_TRUE(e && e->header()->bits_per_sample == 8);
      return e;
    });
    EXPECT_TRUE(o.ok) << o.text;
    EXPECT_EQ(o.bytes, c.out);
    EXPECT_EQ(o.leaked, 0u);
  }
}

TEST(ConvertBits4To8, RefusesOtherDepthsAndNoInput) {
  Outcome o = run([](TestManager& m) -> CIP_Engine* {
    CIP_Header h(&m);
    make_header(h, 4, 1, 8);
    // Static storage keeps the bytes valid after the lambda has returned, whether or not the
    // engine copies them.
    static const std::vector<uint8_t> line = {1, 2, 3, 4};
    return CIP_ConvertBits4To8(&m).engine(bytes_engine(m, h, line));
  });
  EXPECT_EQ(o.code, 0x81000000u);
  EXPECT_EQ(o.text, "CIP_ConvertBits4To8Engine::initiate()");
  o = run([](TestManager& m) { return CIP_ConvertBits4To8(&m).engine(nullptr); });
  EXPECT_EQ(o.code, 0x80800000u);
  EXPECT_EQ(o.text, "CIP_ConvertBits4To8::engine()");
}

// Subsampled units in, interleaved pixels out.
Outcome upsample(int32_t type, uint64_t width, uint64_t height, const std::vector<uint8_t>& units) {
  return run([&](TestManager& m) -> CIP_Engine* {
    CIP_Header h(&m);
    coded_header(h, CIP_EncodeType_unknown::instance(), width, height, 8, 3);
    h.color_type(CIP_ColorType_ycbcr::instance());
    // The tests below use type 1 for 4:2:2, 2 for 4:2:0 and 3 for 4:1:1. Width and height in the
    // header count output pixels, not units.
    CIP_Engine* e = CIP_UpsampleChroma(&m).engine(bytes_engine(m, h, units), type);
    // A null engine passes here, so that a refusal is judged by the outcome's code and text. A
    // built one must already announce raw pixels.
    EXPECT_TRUE(!e || e->header()->encode_type() == CIP_EncodeType_raw::instance());
    return e;
  });
}

// A unit holds its luma samples row by row, then one chroma pair. That makes 2 + 2 bytes for 4:2:2
// and 4 + 2 for both 4:2:0 and 4:1:1.
TEST(UpsampleChroma, CopiesEachChromaPairIntoItsUnit) {
  // 4:2:2 on a width of 3: two units read, the padding pixel not passed on.
  Outcome o = upsample(1, 3, 1, {1, 2, 50, 60, 3, 4, 51, 61});
  EXPECT_TRUE(o.ok) << o.text;
  EXPECT_EQ(o.bytes, (std::vector<uint8_t>{1, 50, 60, 2, 50, 60, 3, 51, 61}));
  // 4:2:0, height 3: rows 0 and 1 from the first band, row 2 from the second;
  // the second band's lower row never comes out.
  o = upsample(2, 2, 3, {1, 2, 3, 4, 50, 60, 5, 6, 7, 8, 51, 61});
  EXPECT_TRUE(o.ok) << o.text;
  // In the first unit 1 2 is the upper row and 3 4 the lower, all four with chroma 50 60. Of the
  // second unit only 5 and 6 appear.
  EXPECT_EQ(o.bytes, (std::vector<uint8_t>{1, 50, 60, 2, 50, 60, 3, 50, 60, 4, 50, 60, 5, 51, 61, 6, 51, 61}));
  // 4:1:1 on width 8: units at output bytes 0 and 12.
  o = upsample(3, 8, 1, {1, 2, 3, 4, 50, 60, 5, 6, 7, 8, 51, 61});
  EXPECT_TRUE(o.ok) << o.text;
  std::vector<uint8_t> want;
  // x / 4 picks the unit: x = 5 gives luma 6 with chroma 51 61. The casts are needed because a
  // braced list does not narrow int to uint8_t.
  for (int x = 0; x < 8; ++x) want.insert(want.end(), {static_cast<uint8_t>(x + 1), uint8_t(50 + x / 4), uint8_t(60 + x / 4)});
  EXPECT_EQ(o.bytes, want);
  EXPECT_EQ(o.leaked, 0u);
}

// A 4 x 2 page in 4:2:2 needs 16 bytes and gets 9. The first 8 fill one row of 12 output bytes;
// the lone ninth byte makes no unit, and the read still ends as a success.
TEST(UpsampleChroma, ShortInputEndsTheImageEarly) {
  Outcome o = upsample(1, 4, 2, {1, 2, 50, 60, 3, 4, 51, 61, 5});
  EXPECT_TRUE(o.ok) << o.text;
  EXPECT_EQ(o.bytes.size(), 12u);
  EXPECT_EQ(o.leaked, 0u);
}

TEST(UpsampleChroma, TypesAndHeaders) {
  Outcome o = run([](TestManager& m) -> CIP_Engine* {
    CIP_Header h(&m);
    coded_header(h, CIP_EncodeType_unknown::instance(), 2, 1, 8, 3);
    static const std::vector<uint8_t> units = {1, 2, 3, 4};
    CIP_Engine* in = bytes_engine(m, h, units);
    // Type 0 hands the input back unwrapped, which is why the same engine can be given to the next
    // call.
    EXPECT_EQ(CIP_UpsampleChroma(&m).engine(in, 0), in);
    return CIP_UpsampleChroma(&m).engine(in, 4);
  });
  EXPECT_EQ(o.code, 0x81000000u);
  EXPECT_EQ(o.text, "CIP_UpsampleChroma::create_engine()");
  EXPECT_EQ(o.leaked, 0u);
  // Plain samples are not data units.
  o = run([](TestManager& m) -> CIP_Engine* {
    CIP_Header h(&m);
    make_header(h, 2, 1, 8, 3);
    static const std::vector<uint8_t> pixels = {1, 2, 3, 4, 5, 6};
    // The type is a valid one here, so the refusal comes from the engine's initiate() and not from
    // create_engine().
    return CIP_UpsampleChroma(&m).engine(bytes_engine(m, h, pixels), 1);
  });
  EXPECT_EQ(o.code, 0x81000000u);
  EXPECT_EQ(o.text, "CIP_UpsampleChromaEngine::initiate()");
  EXPECT_EQ(o.leaked, 0u);
  o = run([](TestManager& m) { return CIP_UpsampleChroma(&m).engine(nullptr, 1); });
  EXPECT_EQ(o.code, 0x80800000u);
  EXPECT_EQ(o.text, "CIP_UpsampleChroma::engine()");
}

// The joined height is the sum 10 + 10 + 5 and the output the plain concatenation of 14300 bytes.
// The fill values 1, 2 and 3 make a swapped or lost stream visible.
TEST(AlignYTZRLE, StreamsBackToBack) {
  // The join never looks into the lines: any bytes under a tz_rle header do.
  std::vector<std::vector<uint8_t>> streams = {std::vector<uint8_t>(5000, 1), std::vector<uint8_t>(300, 2),
                                               std::vector<uint8_t>(9000, 3)};
  uint64_t heights[] = {10, 10, 5};
  Outcome o = run([&](TestManager& m) -> CIP_Engine* {
    CIP_Vector<CIP_Engine*> inputs(&m);
    for (int i = 0; i < 3; ++i) {
      CIP_Header h(&m);
      coded_header(h, CIP_EncodeType_tz_rle::instance(), 33, heights[i], 1, 1);
      inputs.push_back(bytes_engine(m, h, streams[i]));
    }
    CIP_Engine* e = CIP_AlignYTZRLE(&m).engine(inputs);
    EXPECT_TRUE(e && e->header()->height == 25);
    return e;
  });
  EXPECT_TRUE(o.ok) << o.text;
  std::vector<uint8_t> want;
  for (auto& s : streams) want.insert(want.end(), s.begin(), s.end());
  EXPECT_EQ(o.bytes, want);
  EXPECT_EQ(o.leaked, 0u);
}

TEST(AlignYTZRLE, RefusesOtherWidthsAndEmptyLists) {
  Outcome o = run([](TestManager& m) -> CIP_Engine* {
    CIP_Vector<CIP_Engine*> inputs(&m);
    // The two strips differ in width alone, so nothing else can cause the refusal.
    for (uint64_t width : {33u, 34u}) {
      CIP_Header h(&m);
      coded_header(h, CIP_EncodeType_tz_rle::instance(), width, 2, 1, 1);
      static const std::vector<uint8_t> line = {1, 2, 3};
      inputs.push_back(bytes_engine(m, h, line));
    }
    return CIP_AlignYTZRLE(&m).engine(inputs);
  });
  EXPECT_EQ(o.code, 0x81000000u);
  EXPECT_EQ(o.text, "CIP_AlignYTZRLEEngine::initiate()");
  EXPECT_EQ(o.leaked, 0u);
  o = run([](TestManager& m) { return CIP_AlignYTZRLE(&m).engine(CIP_Vector<CIP_Engine*>(&m)); });
  EXPECT_EQ(o.code, 0x80800000u);
  EXPECT_EQ(o.text, "CIP_AlignYTZRLE::engine()");
  // One input is answered as it is.
  o = run([](TestManager& m) -> CIP_Engine* {
    CIP_Header h(&m);
    coded_header(h, CIP_EncodeType_tz_rle::instance(), 8, 1, 1, 1);
    CIP_Vector<CIP_Engine*> inputs(&m);
    static const std::vector<uint8_t> line = {7};
    inputs.push_back(bytes_engine(m, h, line));
    CIP_Engine* e = CIP_AlignYTZRLE(&m).engine(inputs);
    // The pointers are compared: no joining engine may be put around a single strip.
    EXPECT_EQ(e, inputs[0]);
    return e;
  });
  EXPECT_TRUE(o.ok);
}

// Adding half the range modulo the sample size turns signed a and b into the offset form and
// leaves L alone. In 8 bits 0x80 (-128) becomes 0x00, 0x00 becomes 0x80 and 0xFF (-1) becomes
// 0x7F.
TEST(ConvertCIELabToICCLab, OffsetsAAndBByDepth) {
  Outcome o = run([](TestManager& m) -> CIP_Engine* {
    CIP_Header h(&m);
    make_header(h, 2, 1, 8, 3);
    h.color_type(CIP_ColorType_icc_lab::instance());
    static const std::vector<uint8_t> lab = {50, 0x80, 0x7F, 100, 0x00, 0xFF};
    return convert_cielab_to_icclab(&m, bytes_engine(m, h, lab));
  });
  EXPECT_TRUE(o.ok) << o.text;
  EXPECT_EQ(o.bytes, (std::vector<uint8_t>{50, 0x00, 0xFF, 100, 0x80, 0x7F}));
  o = run([](TestManager& m) -> CIP_Engine* {
    CIP_Header h(&m);
    make_header(h, 1, 1, 16, 3);
    h.color_type(CIP_ColorType_icc_lab::instance());
    // Samples in machine (little-endian) order: L 0x1234, a -1, b 0x7FFF.
    static const std::vector<uint8_t> lab = {0x34, 0x12, 0xFF, 0xFF, 0xFF, 0x7F};
    return convert_cielab_to_icclab(&m, bytes_engine(m, h, lab));
  });
  EXPECT_TRUE(o.ok) << o.text;
  // a is 0xFFFF + 0x8000 = 0x7FFF, stored as FF 7F, and b is 0x7FFF + 0x8000 = 0xFFFF. Only the
  // high byte of each changes.
  EXPECT_EQ(o.bytes, (std::vector<uint8_t>{0x34, 0x12, 0xFF, 0x7F, 0xFF, 0xFF}));
  o = run([](TestManager& m) -> CIP_Engine* {
    CIP_Header h(&m);
    make_header(h, 1, 1, 32, 3);
    static const std::vector<uint8_t> lab(12);
    // A depth of 32 bits is answered with null. The lambda returns null in any case, so this line
    // and the leak count carry the whole check.
    EXPECT_EQ(convert_cielab_to_icclab(&m, bytes_engine(m, h, lab)), nullptr);
    return nullptr;
  });
  EXPECT_EQ(o.leaked, 0u);
}

}  // namespace
