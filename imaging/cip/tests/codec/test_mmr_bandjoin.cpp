// Bands coded on their own and joined as coded give the bytes our encoder
// writes for the whole image, and libtiff decodes them to the image.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "codec/test_ccitt_support.h"
#include "core/ccitt/tzccitttables.h"
#include "core/ccitt/tzmmrbandjoin.h"
#include "core/ccitt/tzmmrencoder.h"

namespace {

using ccitt_test::Bitmap;
using ccitt_test::Pattern;

// Rows [top, top + height) of an image.
Bitmap bandjoin_rows(const Bitmap& image, uint32_t top, uint32_t height) {
  Bitmap b;
  b.width = image.width;
  b.height = height;
  // Rows lie back to back, row_bytes() apart, so a band is one plain range of bytes. The caller
  // keeps top + height within the image, or the range would run past its bits.
  b.bits.assign(image.row(top), image.row(top) + image.row_bytes() * height);
  return b;
}

// T.6 codes each line against the one above and starts from a white line, so the first line of a
// band coded on its own can differ from its coding inside the whole image. Plain concatenation
// would also leave an EOFB at each band edge. The join has to fit each band to the last line of
// the band before it and write a single end mark.
TEST(MMRBandJoin, JoinedBandsAreTheWholeImageCoded) {
  struct Case {
    const char* what;
    uint32_t width, height;
    Pattern pattern;
    std::vector<uint32_t> bands;  // heights, adding up to the height
  };
  const Case cases[] = {
      {"one band", 333, 120, Pattern::drawing, {120}},
      {"even bands of a drawing", 1728, 400, Pattern::drawing, {100, 100, 100, 100}},
      {"bands of one line", 97, 5, Pattern::noise, {1, 1, 1, 1, 1}},
      {"a band of one line between", 640, 90, Pattern::checker, {44, 1, 45}},
      {"noise, a width of no whole word", 1001, 300, Pattern::noise, {128, 128, 44}},
      {"white", 2000, 64, Pattern::white, {8, 56}},
      {"black", 300, 64, Pattern::black, {30, 34}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bitmap image = ccitt_test::make_bitmap(c.width, c.height, c.pattern, 7);
    ccitt_test::MemoryOut out;
    TZMMRBandJoin join(c.width, &out);
    uint32_t top = 0;
    for (uint32_t h : c.bands) {
      const std::vector<uint8_t> coded = ccitt_test::mmr_encode(bandjoin_rows(image, top, h));
      ASSERT_TRUE(join.append(coded.data(), coded.size(), h)) << "band at " << top;
      top += h;
    }
    // Checks the case table itself: {44, 1, 45} must bring top to 90, or the comparison with the
    // whole image would mean nothing.
    ASSERT_EQ(top, c.height);
    EXPECT_EQ(join.lines(), c.height);
    ASSERT_TRUE(join.finish());
    const std::vector<uint8_t>& joined = out.bytes;
    const std::vector<uint8_t> whole = ccitt_test::mmr_encode(image);
    EXPECT_EQ(joined, whole);
    ccitt_test::Coded coded;
    coded.data = joined;
    coded.strip_bytes = {static_cast<unsigned int>(joined.size())};
    const Bitmap back = ccitt_test::tiff_decode(coded, c.width, c.height, ccitt_test::Scheme::g4, c.height);
    EXPECT_EQ(back.bits, image.bits);
  }
}

TEST(MMRBandJoin, ABandNotOfOurCodingIsRefusedAndLeavesTheJoin) {
  const Bitmap image = ccitt_test::make_bitmap(500, 60, Pattern::drawing, 3);
  const std::vector<uint8_t> top = ccitt_test::mmr_encode(bandjoin_rows(image, 0, 30));
  const std::vector<uint8_t> bottom = ccitt_test::mmr_encode(bandjoin_rows(image, 30, 30));
  std::vector<uint8_t> trailing = bottom;
  trailing.push_back(0);
  // The 24-bit EOFB and at most 7 pad bits take no more than 31 bits, so dropping 4 bytes removes
  // the whole end mark and at least one bit of the line codes before it.
  std::vector<uint8_t> cut(bottom.begin(), bottom.end() - 4);
  struct Case {
    const char* what;
    std::vector<uint8_t> data;
    uint32_t height;
  };
  const Case cases[] = {
      {"a byte after the EOFB", trailing, 30},
      {"cut short", cut, 30},
      {"fewer lines than said", bottom, 31},
      {"empty", {}, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ccitt_test::MemoryOut out;
    // Each case starts a fresh join with a good band on it, so a refusal that spoiled the
    // reference line, the line count or pending bits would show in the bytes compared at the end.
    TZMMRBandJoin join(500, &out);
    ASSERT_TRUE(join.append(top.data(), top.size(), 30));
    EXPECT_FALSE(join.append(c.data.data(), c.data.size(), c.height));
    EXPECT_EQ(join.lines(), 30u);
    // What was joined before stays whole: the right band still joins.
    ASSERT_TRUE(join.append(bottom.data(), bottom.size(), 30));
    ASSERT_TRUE(join.finish());
    EXPECT_EQ(out.bytes, ccitt_test::mmr_encode(image));
  }
  ccitt_test::MemoryOut none;
  TZMMRBandJoin nothing(500, &none);
  EXPECT_FALSE(nothing.finish());
  EXPECT_TRUE(none.bytes.empty());
  // Bytes the stream refuses fail the join.
  const std::vector<uint8_t> whole = ccitt_test::mmr_encode(image);
  ccitt_test::MemoryOut full;
  // Half the bytes of the whole coding cannot hold the joined result. The second append may report
  // that already or not, so its result is left open; finish() must be false either way.
  full.limit = whole.size() / 2;
  TZMMRBandJoin refused(500, &full);
  ASSERT_TRUE(refused.append(top.data(), top.size(), 30));
  refused.append(bottom.data(), bottom.size(), 30);
  EXPECT_FALSE(refused.finish());
}

// Changes of a row: run starts and run ends + 1.
std::vector<int32_t> bandjoin_changes(const Bitmap& b, uint32_t y) {
  std::vector<int32_t> c;
  bool black = false;
  for (uint32_t x = 0; x < b.width; ++x) {
    const bool bit = (b.row(y)[x / 8] >> (7 - x % 8)) & 1;
    if (bit != black) c.push_back(static_cast<int32_t>(x)), black = bit;
  }
  // A black run touching the right edge is closed with the width itself, so the list has an even
  // count: a row 0011 of width 4 gives {2, 4}.
  if (black) c.push_back(static_cast<int32_t>(b.width));
  return c;
}

TEST(MMRBandJoin, BandsWhoseLastLineIsKnownJoinTheSame) {
  const Bitmap image = ccitt_test::make_bitmap(777, 200, Pattern::drawing, 11);
  const uint32_t heights[] = {64, 1, 90, 45};
  ccitt_test::MemoryOut out;
  TZMMRBandJoin join(777, &out);
  uint32_t top = 0;
  for (uint32_t h : heights) {
    const std::vector<uint8_t> coded = ccitt_test::mmr_encode(bandjoin_rows(image, top, h));
    // The changes come from the uncoded image at the band's last row: row 63 for the first band of
    // 64 lines, row 64 for the band of one line after it.
    const std::vector<int32_t> last = bandjoin_changes(image, top + h - 1);
    ASSERT_TRUE(join.append(coded.data(), coded.size(), h, last.data(), static_cast<uint32_t>(last.size())));
    top += h;
  }
  ASSERT_TRUE(join.finish());
  EXPECT_EQ(out.bytes, ccitt_test::mmr_encode(image));

  // The encoder tells the last line it coded in the same form.
  ccitt_test::MemoryOut coded;
  TZMMREncoder encoder(&coded, image.width, image.height, nullptr, nullptr, nullptr);
  for (uint32_t y = 0; y < image.height; ++y) ASSERT_TRUE(encoder.encode(image.row(y)));
  // The vector takes exactly last_change_count() entries and its comparison includes the length,
  // so padding behind the last change must not be counted.
  const std::vector<int32_t> told(encoder.last_changes(), encoder.last_changes() + encoder.last_change_count());
  EXPECT_EQ(told, bandjoin_changes(image, image.height - 1));

  // Data that does not end as the encoder ends it, or a line out of order, is refused.
  const std::vector<uint8_t> band = ccitt_test::mmr_encode(bandjoin_rows(image, 0, 64));
  std::vector<uint8_t> trailing = band;
  trailing.push_back(0);
  // These changes are right for rows 0 to 63, so only the trailing byte gives the first append a
  // reason to refuse. The second append gets the band unaltered, and only the order of 10 and 5 is
  // wrong.
  const std::vector<int32_t> last = bandjoin_changes(image, 63);
  const std::vector<int32_t> backwards = {10, 5};
  ccitt_test::MemoryOut none;
  TZMMRBandJoin refused(777, &none);
  EXPECT_FALSE(refused.append(trailing.data(), trailing.size(), 64, last.data(), static_cast<uint32_t>(last.size())));
  EXPECT_FALSE(refused.append(band.data(), band.size(), 64, backwards.data(), 2));
  EXPECT_EQ(refused.lines(), 0u);
}

}  // namespace
