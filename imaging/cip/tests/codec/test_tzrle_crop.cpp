// Crop of run-length images.
#include "codec/rle_test_util.h"
#include "core/tzrle/cip_croptzrle.h"
#include "core/tzrle/cip_croptzrleengine.h"

using namespace cip;
using namespace rle_test;

namespace {

// Builds a CIP_CropTZRLE engine over a width x height image given as a run stream. x, y, w and h
// are passed on untouched as 64-bit values, so clipping and refusal are left to the code under
// test and come back in the Outcome.
Outcome crop(uint64_t width, uint64_t height, const std::vector<uint8_t>& stream, uint64_t x, uint64_t y, uint64_t w,
             uint64_t h) {
  return run([&](CIP_Header& hd) { tz_header(hd, width, height); }, stream,
             [&](CIP_Manager* m, CIP_Engine* in) { return CIP_CropTZRLE(m).engine(in, x, y, w, h); });
}

}  // namespace

TEST(CropTZRLE, ClipsAndShiftsRuns) {
  const Lines in = {
      {{5, 12}, {15, 30}},
      {{0, 8}, {25, 30}},
      {{10, 19}},
      {{0, 39}},
      {},
  };
  // Keeps columns 10 to 19 of rows 1 to 3. Both runs of row 1 lie outside, so its line is empty;
  // row 2's 10-19 shifts to 0-9; row 3's 0-39 is clipped to 10-19 and then shifted to 0-9.
  Outcome o = crop(40, 5, stream_of(in), 10, 1, 10, 3);
  ASSERT_TRUE(o.built);
  EXPECT_EQ(o.code, 0u) << o.text;
  EXPECT_EQ(o.width, 10u);
  EXPECT_EQ(o.height, 3u);
  EXPECT_EQ(o.encode, CIP_EncodeType_tz_rle::instance());
  Lines out;
  ASSERT_TRUE(lines_of(o.bytes, &out));
  EXPECT_EQ(out, (Lines{{}, {{0, 9}}, {{0, 9}}}));

  // Row 0 has runs cut at either edge: 5-12 becomes 10-12 and then 0-2, while 15-30 becomes 15-19
  // and then 5-9.
  o = crop(40, 5, stream_of(in), 10, 0, 10, 1);
  ASSERT_TRUE(lines_of(o.bytes, &out));
  EXPECT_EQ(out, (Lines{{{0, 2}, {5, 9}}}));
  EXPECT_EQ(o.leaked, 0u);
}

// A random image cropped through its runs equals the crop of its pixels.
TEST(CropTZRLE, AgreesWithPixelCrop) {
  // 77 is no multiple of 8, so rows end inside a byte.
  const uint64_t W = 77, H = 30;
  std::vector<uint8_t> image = random_image(W, H, 9, 0.5, 5);
  Lines lines;
  for (uint64_t y = 0; y < H; ++y) lines.push_back(runs_of_row(image.data() + y * row_bytes(W), W));
  // The rectangles cover byte-aligned and unaligned left edges, a full-width row, the last column
  // alone, and sizes past the image: {70, 29, 100, 100} must shrink to 7 x 1.
  struct Rect {
    uint64_t x, y, w, h;
  } rects[] = {{0, 0, 10, 10}, {3, 5, 64, 20}, {70, 29, 100, 100}, {0, 10, W, 1}, {76, 0, 1, H}, {8, 0, 8, 40}};
  for (const Rect& r : rects) {
    Outcome o = crop(W, H, stream_of(lines), r.x, r.y, r.w, r.h);
    // The subtractions can't wrap, because the rectangles all start inside the image.
    uint64_t ow = std::min(r.w, W - r.x), oh = std::min(r.h, H - r.y);
    ASSERT_EQ(o.width, ow);
    ASSERT_EQ(o.height, oh);
    Lines expected;
    for (uint64_t y = r.y; y < r.y + oh; ++y) {
      // The expected row is rebuilt pixel by pixel, without touching the runs. Bits go in from the
      // high end: x = 0 sets 0x80 and x = 9 sets 0x40 of the second byte.
      std::vector<uint8_t> row(row_bytes(ow), 0);
      for (uint64_t x = 0; x < ow; ++x)
        if (bit(image.data() + y * row_bytes(W), r.x + x)) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      expected.push_back(runs_of_row(row.data(), ow));
    }
    Lines out;
    ASSERT_TRUE(lines_of(o.bytes, &out));
    EXPECT_EQ(out, expected) << r.x << "," << r.y;
    EXPECT_EQ(o.code, 0u) << o.text;
  }
}

TEST(CropTZRLE, WholeImageIsTheInput) {
  // Five rows are asked of a two-row image. After clipping nothing is cut off, so the input engine
  // itself is handed back instead of a new one.
  Outcome o = crop(10, 2, stream_of({{}, {}}), 0, 0, 10, 5);
  EXPECT_TRUE(o.same_engine);
  o = crop(10, 2, stream_of({{}, {}}), 0, 0, ~0ull, ~0ull);
  EXPECT_TRUE(o.same_engine);
}

// Sizes beyond 2^32 are clipped to the image before they are narrowed to 32
// bits, and x + width past 2^32 does not wrap either.
TEST(CropTZRLE, HugeSizesAreClippedNotWrapped) {
  const Lines in = {{{0, 99}}, {{50, 60}}, {}};
  // Cut to 32 bits, the first case would ask for 5 x 1 pixels. Clipping first leaves 100 - 10 = 90
  // columns and 3 - 1 = 2 rows in all three cases.
  struct Case {
    uint64_t x, y, w, h;
  } cases[] = {
      {10, 1, (1ull << 32) + 5, (1ull << 32) + 1},
      {10, 1, 0xFFFFFFFFull, 0xFFFFFFFFull},
      {10, 1, ~0ull, ~0ull},
  };
  for (const Case& c : cases) {
    Outcome o = crop(100, 3, stream_of(in), c.x, c.y, c.w, c.h);
    ASSERT_TRUE(o.built) << o.text;
    EXPECT_EQ(o.width, 90u);
    EXPECT_EQ(o.height, 2u);
    Lines out;
    ASSERT_TRUE(lines_of(o.bytes, &out));
    // Row 1's run 50-60 moves left by 10, and row 2 is empty.
    EXPECT_EQ(out, (Lines{{{40, 50}}, {}}));
  }
  // The engine alone, given 32-bit values whose sum wraps.
  Outcome o = run([](CIP_Header& h) { tz_header(h, 100, 3); }, stream_of(in), [](CIP_Manager* m, CIP_Engine* e) {
    // In 32 bits 10 + 0xFFFFFFF9 wraps to 3, which would put the right edge before the left one. A
    // width of 90 shows that the engine clips without forming that sum.
    return TestOp(m).engine<CIP_CropTZRLEEngine>(e, 10u, 0u, 0xFFFFFFF9u, 0xFFFFFFFFu);
  });
  EXPECT_EQ(o.width, 90u);
  EXPECT_EQ(o.height, 3u);
}

TEST(CropTZRLE, Refusals) {
  // The image is 10 x 2, so x = 10 and y = 2 are the first positions outside it. An x of 2^32
  // would turn into a valid 0 if it were narrowed before the check. Bad rectangles and a wrong
  // encoding have different codes.
  struct Case {
    uint64_t x, y, w, h;
    bool tz;
    uint32_t code;
    const char* text;
  } cases[] = {
      {10, 0, 1, 1, true, 0x80800000u, "CIP_CropTZRLEEngine::initiate()"},
      {0, 2, 1, 1, true, 0x80800000u, "CIP_CropTZRLEEngine::initiate()"},
      {1ull << 32, 0, 1, 1, true, 0x80800000u, "CIP_CropTZRLEEngine::initiate()"},
      {1, 0, 0, 1, true, 0x80800000u, "CIP_CropTZRLEEngine::initiate()"},
      {1, 0, 1, 0, true, 0x80800000u, "CIP_CropTZRLEEngine::initiate()"},
      {1, 0, 1, 1, false, 0x81000000u, "CIP_CropTZRLEEngine::initiate()"},
  };
  for (const Case& c : cases) {
    Outcome o = run(
        [&](CIP_Header& h) {
          tz_header(h, 10, 2);
          // The rectangle of this case is valid, so the refusal can come from the encoding alone.
          if (!c.tz) h.encode_type(CIP_EncodeType_raw::instance());
        },
        stream_of({{}, {}}), [&](CIP_Manager* m, CIP_Engine* in) { return CIP_CropTZRLE(m).engine(in, c.x, c.y, c.w, c.h); });
    EXPECT_FALSE(o.built);
    EXPECT_EQ(o.code, c.code);
    EXPECT_EQ(o.text, c.text);
    EXPECT_EQ(o.leaked, 0u);
  }
  cip_test::TestManager manager;
  // A missing input is refused by the creator, so the status names engine() and not initiate().
  EXPECT_EQ(CIP_CropTZRLE(&manager).engine(nullptr, 0, 0, 1, 1), nullptr);
  EXPECT_STATUS(manager, 0x80800000u, "CIP_CropTZRLE::engine()");
}

TEST(CropTZRLE, DamagedInput) {
  // A stream whose length is no multiple of 8 gives a short last block.
  std::vector<uint8_t> stream = stream_of({{{1, 2}}, {{3, 4}}});
  stream.erase(stream.end() - 3, stream.end());
  Outcome o = crop(10, 2, stream, 1, 0, 5, 2);
  EXPECT_EQ(o.code, 0x80400000u);
  EXPECT_EQ(o.text, "CIP_TZRLELineBase::get_next_line() - invalid src_buffer's block bytes.");
  // Lines missing below the rectangle's top end the engine quietly.
  o = crop(10, 1000000, stream_of({{{1, 2}}}), 1, 999990, 5, 5);
  // The stream holds one line and the crop starts at row 999990, so the input runs out while rows
  // are being skipped and no output line is written.
  EXPECT_TRUE(o.bytes.empty());
  EXPECT_EQ(o.leaked, 0u);
  // A run ending before it starts is dropped.
  o = crop(10, 1, stream_of({{{5, 3}, {6, 8}}}), 1, 0, 9, 1);
  Lines out;
  ASSERT_TRUE(lines_of(o.bytes, &out));
  // 5-3 leaves no trace, and the valid run after it is still read: 6-8 shifts by 1 to 5-7.
  EXPECT_EQ(out, (Lines{{{5, 7}}}));
}
