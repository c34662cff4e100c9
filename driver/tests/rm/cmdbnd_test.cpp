// The band layer: spans and rows on one or two planes, screens, hatches and
// the saved area of XOR fills.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Cmd_Bnd.h"
#include "JOBDATA.h"
#include "test_planes.h"

namespace {

// A band of `width` x `rows` with planes of exactly their size, so that
// AddressSanitizer sees any byte read or written outside them.
class Band {
 public:
  // The page keeps pointers to the planes and the job one to scratch_, all owned by this object.
  // top is handed to the planes as the band's position, while row(), bit() and count() number rows
  // from 0 within the band.
  explicit Band(LONG width = 64, LONG rows = 4, bool two = false, LONG top = 0) : jd_(new JOBDATA{}) {
    planes_.attach(page(), top, rows, width, two);
    jd_->band = &scratch_;
    rows_ = rows;
  }
  // Runs before the members are destroyed, so the job, the scratch data and the planes still exist
  // while the saved copy is released. Without a saved copy the call just returns 0.
  ~Band() { CmdBnd_FreeSavedArea(jd()); }
  JOBDATA* jd() { return jd_.get(); }
  TIFFPAGEINFO& page() { return jd_->pageInfo; }
  BANDSCRATCH& scratch() { return scratch_; }
  BYTE* row(int plane, LONG r) { return page().planeBits[plane] + r * page().bytesPerLine; }
  int bit(int plane, LONG x, LONG r) { return (row(plane, r)[x / 8] >> (7 - x % 8)) & 1; }
  int count(int plane) {
    int n = 0;
    for (LONG r = 0; r < rows_; ++r)
      for (LONG x = 0; x < page().bandRight; ++x) n += bit(plane, x, r);
    return n;
  }
  void fill(int plane, BYTE v) {
    for (LONG r = 0; r < rows_; ++r) std::memset(row(plane, r), v, page().bytesPerLine);
  }

 private:
  std::unique_ptr<JOBDATA> jd_;
  BANDSCRATCH scratch_{};
  TestPlanes planes_;
  LONG rows_ = 0;
};

// The span covers pixels 4 to 11: the low half of byte 0 and the high half of byte 1. The outer
// halves 9 and 9 must survive in each case. Black ink turns the inner 6 into F with OR, leaves it
// with AND and makes it 9 with XOR; white clears it with AND and COPY and leaves it otherwise.
TEST(BandSpans, EightWideSpanAtFourKeepsTheNeighboursForEveryOperation) {
  struct Case {
    char op;
    LONG level;
    BYTE b0, b1;
  } cases[] = {
      {'o', 0, 0x9F, 0xF9}, {'a', 0, 0x96, 0x69}, {'e', 0, 0x99, 0x99}, {'c', 0, 0x9F, 0xF9},
      {'o', 255, 0x96, 0x69}, {'a', 255, 0x90, 0x09}, {'e', 255, 0x96, 0x69}, {'c', 255, 0x90, 0x09},
  };
  for (const Case& c : cases) {
    Band b;
    b.row(0, 1)[0] = 0x96;
    b.row(0, 1)[1] = 0x69;
    CmdBnd_SetRasterMode(b.jd(), 'n', c.op);
    CmdBnd_SetGrayLevel(b.jd(), c.level);
    EXPECT_EQ(CmdBnd_FillSpan(b.jd(), 4, 1, 8), 1);
    EXPECT_EQ(b.row(0, 1)[0], c.b0) << c.op << " " << c.level;
    EXPECT_EQ(b.row(0, 1)[1], c.b1) << c.op << " " << c.level;
    EXPECT_EQ(b.row(0, 1)[2], 0) << c.op;
    // The flag is expected after each of these spans, even after a white OR that changes no pixel.
    EXPECT_EQ(b.page().bandHasInk, 1u);
  }
}

TEST(BandSpans, ForcedSolidLevels) {
  struct Case {
    // With halftone 0 no screen is used, so a level prints either solid or as white. whiteAsInk
    // turns level 255 into ink as well.
    uint32_t halftone, whiteAsInk;
    LONG level;
    char op;
    BYTE before, after;
  } cases[] = {
      {0, 0, 128, 'o', 0x00, 0xFF},  // mid gray prints solid
      {0, 0, 255, 'o', 0x00, 0x00},  // white prints nothing with OR
      {0, 0, 255, 'c', 0xFF, 0x00},  // and clears with COPY
      {0, 1, 255, 'o', 0x00, 0xFF},  // white as ink
      {1, 0, 0, 'o', 0x00, 0xFF},
  };
  for (const Case& c : cases) {
    Band b;
    b.page().halftoneGrays = c.halftone;
    b.page().whiteAsInk = c.whiteAsInk;
    b.fill(0, c.before);
    CmdBnd_SetRasterMode(b.jd(), 'n', c.op);
    CmdBnd_SetGrayLevel(b.jd(), c.level);
    ASSERT_EQ(CmdBnd_FillSpan(b.jd(), 0, 0, 64), 1);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(b.row(0, 0)[k], c.after) << c.level << c.op;
  }
}

// A pixel is inked when its threshold is above the level. Of the 256 thresholds in a 16 x 16 cell,
// 129 to 256 are above 128, which makes 128 pixels. The band is two cells wide to show that the
// pattern repeats.
TEST(BandSpans, Level128InksTheHalfAboveItInEveryCell) {
  Band b(32, 16);
  CmdBnd_SetRasterMode(b.jd(), 'n', 'o');
  CmdBnd_SetGrayLevel(b.jd(), 128);
  for (LONG y = 0; y < 16; ++y) ASSERT_EQ(CmdBnd_FillSpan(b.jd(), 0, y, 32), 1);
  for (int cell = 0; cell < 2; ++cell) {
    int n = 0;
    for (LONG y = 0; y < 16; ++y)
      for (LONG x = 0; x < 16; ++x) n += b.bit(0, cell * 16 + x, y);
    EXPECT_EQ(n, 128);
  }
  EXPECT_EQ(b.bit(0, 0, 0), 0);   // threshold 31
  EXPECT_EQ(b.bit(0, 3, 0), 1);   // threshold 245
  EXPECT_EQ(b.bit(0, 8, 9), 0);   // threshold 128 is not above 128
  EXPECT_EQ(b.bit(0, 24, 9), 0);  // the same pixel of the next cell
}

TEST(BandSpans, Level255LooksUpTheEmptyPattern) {
  Band b;
  LONG wb = 0, rows = 0;
  const BYTE* p255 = CmdBnd_GetHalftone(&b.page(), 255, &wb, &rows);
  const BYTE* p256 = CmdBnd_GetHalftone(&b.page(), 256, &wb, &rows);
  ASSERT_EQ(wb, 2);
  ASSERT_EQ(rows, 16);
  // Taken literally, level 255 would still ink the pixel with threshold 256. Looking it up as 256
  // gives the empty pattern, so white leaves no stray dots.
  EXPECT_EQ(p255, p256);
  int dots = 0;
  // The size outputs are optional. A pattern has 2 bytes by 16 rows, hence the 32 bytes looked at
  // below.
  const BYTE* p254 = CmdBnd_GetHalftone(&b.page(), 254, nullptr, nullptr);
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(p255[i], 0);
    dots += __builtin_popcount(p254[i]);
  }
  EXPECT_EQ(dots, 2);  // thresholds 255 and 256
}

TEST(BandSpans, TwoPlaneXorAndCopy) {
  // XOR of black over colour ink: paper in both planes; paper becomes black.
  Band b(16, 1, true);
  b.row(1, 0)[0] = 0xF0;
  CmdBnd_SetSolidColor(b.jd(), 0, 0, 0);
  CmdBnd_SetRasterMode(b.jd(), 'n', 'e');
  ASSERT_EQ(CmdBnd_FillSpan(b.jd(), 0, 0, 8), 1);
  // Pixels 0 to 3 held colour ink and end as paper in both planes; pixels 4 to 7 were paper and
  // become black, 0x0F.
  EXPECT_EQ(b.row(1, 0)[0], 0x00);
  EXPECT_EQ(b.row(0, 0)[0], 0x0F);
  // COPY of black over red leaves only black ink under the run.
  Band c(16, 1, true);
  c.fill(1, 0xFF);
  CmdBnd_SetSolidColor(c.jd(), 0, 0, 0);
  CmdBnd_SetRasterMode(c.jd(), 'n', 'c');
  ASSERT_EQ(CmdBnd_FillSpan(c.jd(), 4, 0, 8), 1);
  // The run is pixels 4 to 11, so black gains exactly the bits that the colour plane loses, and
  // the red on both sides stays.
  EXPECT_EQ(c.row(0, 0)[0], 0x0F);
  EXPECT_EQ(c.row(0, 0)[1], 0xF0);
  EXPECT_EQ(c.row(1, 0)[0], 0xF0);
  EXPECT_EQ(c.row(1, 0)[1], 0x0F);
  // Red goes to the colour plane.
  Band r(16, 1, true);
  CmdBnd_SetSolidColor(r.jd(), 255, 0, 0);
  // Must follow the colour call, which sets the gray level to red's luminance, 76. Level 0 makes
  // the ink solid, so that all 16 pixels are counted.
  CmdBnd_SetGrayLevel(r.jd(), 0);
  CmdBnd_SetRasterMode(r.jd(), 'n', 'o');
  ASSERT_EQ(CmdBnd_FillSpan(r.jd(), 0, 0, 16), 1);
  EXPECT_EQ(r.count(1), 16);
  EXPECT_EQ(r.count(0), 0);
}

TEST(BandSpans, HatchWithAndWithoutBackground) {
  // Background level 128 first, the horizontal hatch lines ORed over it.
  Band b(24, 24);
  CmdBnd_SetRasterMode(b.jd(), 'n', 'c');
  CmdBnd_SetBackgroundColor(b.jd(), 128, 128, 128);
  CmdBnd_SetPatternKind(b.jd(), 2);
  for (LONG y = 0; y < 24; ++y) CmdBnd_FillSpan(b.jd(), 0, y, 24);
  int row0 = 0, row11 = 0;
  for (LONG x = 0; x < 24; ++x) {
    row0 += b.bit(0, x, 0);
    row11 += b.bit(0, x, 11);
  }
  // Row 0 has no hatch line and shows only the level 128 screen, so it is partly inked. Row 11
  // lies on a line and is full.
  EXPECT_GT(row0, 0);
  EXPECT_LT(row0, 24);
  EXPECT_EQ(row11, 24);
  // No background: only the lines, by the raster operation (OR keeps the rest).
  Band c(24, 24);
  c.fill(0, 0x81);
  CmdBnd_SetRasterMode(c.jd(), 'n', 'o');
  CmdBnd_SetPatternKind(c.jd(), 3);
  for (LONG y = 0; y < 24; ++y) CmdBnd_FillSpan(c.jd(), 0, y, 24);
  EXPECT_EQ(c.row(0, 5)[0], 0x81);
  // Kind 3 draws vertical lines. 0x18 in byte 1 means columns 11 and 12, added to the 0x81 that
  // was there; byte 0 has no line and keeps its value.
  EXPECT_EQ(c.row(0, 5)[1], 0x18 | 0x81);
}

TEST(BandSpans, WhiteHatchCombinesByAndOnTwoPlanesOnly) {
  for (bool two : {true, false}) {
    Band b(24, 24, two);
    b.fill(0, 0xFF);
    CmdBnd_SetRasterMode(b.jd(), 'n', 'o');
    CmdBnd_SetPatternColor(b.jd(), 255, 255, 255);
    CmdBnd_SetPatternKind(b.jd(), 2);
    for (LONG y = 0; y < 24; ++y) CmdBnd_FillSpan(b.jd(), 0, y, 24);
    // With two planes the AND keeps ink only under the hatch, whose two lines of 24 pixels make
    // 48. With one plane the OR leaves the full 576.
    EXPECT_EQ(b.count(0), two ? 48 : 24 * 24) << two;
  }
}

TEST(BandSpans, BrushesAreAnchoredToThePage) {
  // A 3-pixel bitmap brush "#..": every third page pixel, whatever the span's start.
  BYTE brush[2] = {0x80, 0x80};
  Band b(48, 2);
  b.scratch().brushBitmap = brush;
  b.scratch().brushBitmapWidth = 3;
  b.scratch().brushBitmapHeight = 2;
  CmdBnd_SetRasterMode(b.jd(), 'n', 'o');
  CmdBnd_SetPatternKind(b.jd(), 12);
  ASSERT_EQ(CmdBnd_FillSpan(b.jd(), 5, 0, 40), 1);
  // The span starts at 5, but its first ink is at 6, the next multiple of 3. A brush counted from
  // the span's start would ink 5 and 8 instead.
  for (LONG x = 0; x < 48; ++x) EXPECT_EQ(b.bit(0, x, 0), (x >= 5 && x < 45 && x % 3 == 0) ? 1 : 0) << x;
  // The realized 24 x 24 brush, inverted by the polarity.
  Band c(24, 1);
  // The realized brush has 3 bytes for each of its 24 rows, so a step of 3 sets the first byte of
  // each row. Inverted, a row of F0 00 reads 0F FF.
  for (int i = 0; i < 72; i += 3) c.scratch().brushPattern[i] = 0xF0;
  CmdBnd_SetRasterMode(c.jd(), 'i', 'c');
  CmdBnd_SetPatternKind(c.jd(), 1);
  ASSERT_EQ(CmdBnd_FillSpan(c.jd(), 0, 0, 24), 1);
  EXPECT_EQ(c.row(0, 0)[0], 0x0F);
  EXPECT_EQ(c.row(0, 0)[1], 0xFF);
}

// Polarity 'n' is stored as 1 and 'i' as 2; the operations 'o', 'a', 'e' and 'c' as 1 to 4. An
// unknown operation letter is not refused: 'z' becomes 4 like 'c', and the call still returns 1.
TEST(BandState, RasterModeLettersAndLuminance) {
  Band b;
  struct {
    char p, o;
    int polarity, op;
  } modes[] = {{'n', 'c', 1, 4}, {'i', 'o', 2, 1}, {'i', 'a', 2, 2}, {'n', 'e', 1, 3}, {'n', 'z', 1, 4}};
  for (const auto& m : modes) {
    EXPECT_EQ(CmdBnd_SetRasterMode(b.jd(), m.p, m.o), 1);
    EXPECT_EQ(CmdBnd_State(&b.page(), CMDBND_POLARITY), m.polarity);
    EXPECT_EQ(CmdBnd_State(&b.page(), CMDBND_RASTER_OP), m.op);
  }
  EXPECT_EQ(CmdBnd_Luminance(255, 255, 255), 255);
  EXPECT_EQ(CmdBnd_Luminance(255, 0, 0), 76);
  EXPECT_EQ(CmdBnd_Luminance(0, 0, 0), 0);
  CmdBnd_SetSolidColor(b.jd(), 255, 0, 0);
  EXPECT_EQ(CmdBnd_State(&b.page(), CMDBND_GRAY_LEVEL), 76);
  // Without a job these calls do nothing and answer 0.
  EXPECT_EQ(CmdBnd_SetSolidColor(nullptr, 1, 2, 3), 0);
  EXPECT_EQ(CmdBnd_FillSpan(nullptr, 0, 0, 8), 0);
}

TEST(BandRows, ClipsAndBandLimits) {
  // Pixels 0 to 7 and pixel 11 are set. Drawn at x = 8 the single one lands on 19; drawn at -3 the
  // first three are lost and it lands on 8.
  const BYTE src[2] = {0xFF, 0x10};
  struct Case {
    const char* name;
    // A block that does not fit the band's height is refused as a whole: two rows from row 3 of a
    // 4-row band leave even row 3 blank. Too far left is different, as there only the pixels
    // outside are dropped.
    LONG x, y, w, h, clipLeft;
    bool clipped;
    int result;
    const char* row;  // first 24 pixels after the call
  } cases[] = {
      {"plain", 8, 0, 16, 1, 0, false, 1, "........########...#...."},
      {"clip beyond the row", 8, 0, 16, 1, 30, true, 0, "........................"},
      {"clip at x + 3", 8, 0, 16, 1, 11, true, 1, "...........#####...#...."},
      {"left of the band: dropped bit by bit", -3, 0, 16, 1, 0, false, 1, "#####...#..............."},
      {"last row", 0, 3, 8, 1, 0, false, 1, "########................"},
      {"leaves the band", 0, 3, 8, 2, 0, false, 0, "........................"},
      {"below the band", 0, 4, 8, 1, 0, false, 0, "........................"},
  };
  for (const Case& c : cases) {
    Band b(64, 4);
    CmdBnd_SetRasterMode(b.jd(), 'n', 'o');
    const int r = c.clipped ? CmdBnd_PutRowClipped(b.jd(), c.x, c.y, c.w, c.h, src, 2, c.clipLeft, 64, 1)
                            : CmdBnd_PutRow(b.jd(), c.x, c.y, c.w, c.h, src, 2, 1);
    EXPECT_EQ(r, c.result) << c.name;
    std::string got;
    // Row 4 is not in the plane, so for that case row 0 is looked at instead.
    for (LONG x = 0; x < 24; ++x) got += b.bit(0, x, c.y < 4 ? c.y : 0) ? '#' : '.';
    EXPECT_EQ(got, c.row) << c.name;
  }
  Band b;
  // A null source counts as success, not as a failed row.
  EXPECT_EQ(CmdBnd_PutRow(b.jd(), 0, 0, 8, 1, nullptr, 1, 1), 1);
}

TEST(BandRows, InvertedPolarityAndColourPlaneRows) {
  const BYTE src[1] = {0xF0};
  Band b(8, 1, true);
  CmdBnd_SetRasterMode(b.jd(), 'i', 'o');
  // The last argument picks the plane: 2 sends the row to the colour plane, and the black one
  // stays empty.
  ASSERT_EQ(CmdBnd_PutRow(b.jd(), 0, 0, 8, 1, src, 1, 2), 1);
  EXPECT_EQ(b.row(1, 0)[0], 0x0F);
  EXPECT_EQ(b.row(0, 0)[0], 0x00);
}

TEST(BandRows, DensityOfBlackPlaneRows) {
  // Level 128 on row 0 of the 16 x 16 screen: thresholds up to 128 at
  // columns 0, 1, 6, 7, 8, 9, 14, 15; the mask repeats every 16 pixels.
  struct Case {
    // Both nonzero densities arrive at the mask of level 128: 2 * 64 = 128 and 2 * -36 + 200 =
    // 128. ORed into a blank row or ANDed with a full one, that mask itself remains. Its sense is
    // opposite to a gray fill at 128, which leaves pixel 0 of row 0 blank. The page stores the
    // density unsigned, so a negative one is cast.
    int32_t density;
    BYTE source;
    const char* row;
  } cases[] = {
      {64, 0x00, "##....####....####....##"},   // darker: ORed with the mask of 2v
      {-36, 0xFF, "##....####....####....##"},  // lighter: ANDed with that of 2v + 200
      {0, 0x00, "........................"},
  };
  for (const Case& c : cases) {
    Band b(24, 1);
    b.page().monoDensity = static_cast<uint32_t>(c.density);
    CmdBnd_SetRasterMode(b.jd(), 'n', 'c');
    const BYTE src[3] = {c.source, c.source, c.source};
    ASSERT_EQ(CmdBnd_PutRow(b.jd(), 0, 0, 24, 1, src, 3, 1), 1);
    std::string got;
    for (LONG x = 0; x < 24; ++x) got += b.bit(0, x, 0) ? '#' : '.';
    EXPECT_EQ(got, c.row) << c.density;
  }
}

// With densityMode 1 the screens are 64 x 64 pixels, 8 bytes by 64 rows, and screenKind picks one
// of three.
TEST(HalftoneScreens, EachLargeScreenIsMonotoneWithItsCounts) {
  Band b;
  b.page().densityMode = 1;
  for (uint32_t kind = 0; kind < 3; ++kind) {
    b.page().screenKind = kind;
    auto pattern = [&](LONG level) {
      LONG wb = 0, rows = 0;
      const BYTE* p = CmdBnd_GetHalftone(&b.page(), level, &wb, &rows);
      EXPECT_EQ(wb, 8);
      EXPECT_EQ(rows, 64);
      // The pattern is copied, so that two levels can be compared whatever a later lookup does
      // with the returned memory.
      return std::vector<BYTE>(p, p + 512);
    };
    auto ink = [](const std::vector<BYTE>& p) {
      int n = 0;
      for (BYTE v : p) n += __builtin_popcount(v);
      return n;
    };
    EXPECT_EQ(ink(pattern(0)), 4096);
    EXPECT_EQ(ink(pattern(1)), 4096);
    EXPECT_EQ(ink(pattern(256)), 0);
    EXPECT_EQ(ink(pattern(255)), 0);  // looked up as 256
    std::vector<BYTE> before = pattern(1);
    for (LONG level = 2; level <= 254; ++level) {
      const std::vector<BYTE> now = pattern(level);
      const int removed = ink(before) - ink(now);
      // From 4096 pixels at level 1 to 32 at level 254 there are 253 steps removing 4064 pixels.
      // As 253 * 16 is 4048, 16 of the steps take 17.
      EXPECT_TRUE(removed == 16 || removed == 17) << kind << " level " << level;
      // A lighter level may only lose pixels. One that appears in it without being in the darker
      // level before fails here.
      for (size_t i = 0; i < now.size(); ++i) ASSERT_EQ(now[i] & ~before[i], 0) << kind << " level " << level;
      before = now;
    }
    // 254 keeps the 16 pixels that go at 255 and the 16 that 255 keeps.
    EXPECT_EQ(ink(pattern(254)), 16 + 16);
  }
  // The dispersed screen is a checkerboard at 128.
  b.page().screenKind = 1;
  const BYTE* p = CmdBnd_GetHalftone(&b.page(), 128, nullptr, nullptr);
  for (int i = 0; i < 512; ++i) EXPECT_TRUE(p[i] == 0xAA || p[i] == 0x55) << i;
  // A kind without a screen gives null, so a caller has to check the pointer before reading the
  // pattern.
  b.page().screenKind = 3;
  EXPECT_EQ(CmdBnd_GetHalftone(&b.page(), 128, nullptr, nullptr), nullptr);
}

TEST(SavedArea, ClampedToThePlaneAndUsedByXorFills) {
  Band b(16, 4, true);
  b.fill(0, 0x0F);
  // The corners reach far beyond the 16 x 4 plane. Clamped, they leave 4 rows of 2 bytes, and with
  // two planes both get a copy.
  POINTL tl{-20, -5}, br{100, 50};
  ASSERT_EQ(CmdBnd_SaveArea(b.jd(), &tl, &br), 1);
  ASSERT_NE(b.scratch().savedTarget, nullptr);
  ASSERT_NE(b.scratch().savedOther, nullptr);
  EXPECT_EQ(b.scratch().savedRows, 4);
  EXPECT_EQ(b.scratch().savedBytesPerRow, 2);
  // Two XOR spans over the same pixels both work from the saved copy.
  b.jd()->blitState = BLIT_XOR_FILL;
  CmdBnd_SetRasterMode(b.jd(), 'n', 'e');
  CmdBnd_FillSpan(b.jd(), 0, 0, 16);
  // The second span also computes 0x0F ^ 0xFF = 0xF0 from the saved pixels. Working on the plane
  // itself, it would undo the first and bring back 0x0F.
  CmdBnd_FillSpan(b.jd(), 0, 0, 16);
  EXPECT_EQ(b.row(0, 0)[0], 0xF0);
  EXPECT_EQ(b.row(0, 0)[1], 0xF0);
  b.jd()->blitState = 0;
  EXPECT_EQ(CmdBnd_FreeSavedArea(b.jd()), 1);
  EXPECT_EQ(b.scratch().savedOther, nullptr);
  // The first free clears the pointers, so a repeated one finds nothing and returns 0.
  EXPECT_EQ(CmdBnd_FreeSavedArea(b.jd()), 0);
  // Wholly off the plane: nothing to copy.
  POINTL far0{200, 10}, far1{300, 20};
  EXPECT_EQ(CmdBnd_SaveArea(b.jd(), &far0, &far1), 1);
  // The save reports success here although no copy exists, so the pointer and not the result tells
  // whether there is one.
  EXPECT_EQ(b.scratch().savedTarget, nullptr);
}

// Rows at once against row by row: the same planes, ink flag and count for
// every band state the row calls look at, on geometries that start inside
// a byte, run over the band's edges or fill more than a word.
struct RowsState {
  const char* name;
  char polarity, op;
  LONG level;
  bool two;
  uint32_t densityMode, screenKind;
  // Kind 0 means no pattern and background -1 no background.
  LONG patternKind, background;
  bool savedXor;
};
// Each state is combined with the shapes below in both tests that follow, so an entry added here
// is covered by the row calls and the span calls alike.
const RowsState kRowsStates[] = {
    {"black OR", 'n', 'o', 0, false, 0, 0, 0, -1, false},
    {"black AND", 'n', 'a', 0, false, 0, 0, 0, -1, false},
    {"black XOR", 'n', 'e', 0, false, 0, 0, 0, -1, false},
    {"black COPY", 'n', 'c', 0, false, 0, 0, 0, -1, false},
    {"inverted AND (coloured text's knock-out)", 'i', 'a', 0, false, 0, 0, 0, -1, false},
    {"inverted COPY", 'i', 'c', 0, false, 0, 0, 0, -1, false},
    {"white OR", 'n', 'o', 255, false, 0, 0, 0, -1, false},
    {"white COPY, inverted", 'i', 'c', 255, false, 0, 0, 0, -1, false},
    {"screened gray", 'n', 'o', 128, false, 0, 0, 0, -1, false},
    {"screened gray, density screen", 'n', 'c', 100, false, 1, 1, 0, -1, false},
    {"gray without a screen of its kind", 'n', 'o', 100, false, 1, 3, 0, -1, false},
    {"two planes", 'n', 'o', 0, true, 0, 0, 0, -1, false},
    {"two planes, XOR", 'n', 'e', 0, true, 0, 0, 0, -1, false},
    {"hatch", 'n', 'o', 0, false, 0, 0, 2, -1, false},
    {"hatch over a background", 'n', 'c', 0, false, 0, 0, 4, 128, false},
    {"XOR over a saved area", 'n', 'e', 0, false, 0, 0, 0, -1, true},
};

// The two clip limits are used only when clipped is set.
struct RowsShape {
  LONG x, y, w, rows;
  bool clipped;
  LONG clipLeft, clipRight;
};
// The band is 200 pixels wide and 6 rows high. So {190, 0, 20, 6} runs over the right edge, {7, 4,
// 12, 5} over the bottom and {7, 9, 12, 2} misses the band. The last shape ends at 30, before its
// clip begins at 40.
const RowsShape kRowsShapes[] = {
    {0, 0, 8, 6, false, 0, 0},        {3, 1, 13, 4, false, 0, 0},    {5, 0, 40, 6, false, 0, 0},
    {1, 0, 60, 3, false, 0, 0},       {9, 2, 150, 2, false, 0, 0},   {190, 0, 20, 6, false, 0, 0},
    {-5, 0, 20, 6, false, 0, 0},      {-30, 1, 20, 2, false, 0, 0},  {7, -2, 12, 5, false, 0, 0},
    {7, 4, 12, 5, false, 0, 0},       {7, 9, 12, 2, false, 0, 0},    {4, 0, 33, 6, true, 10, 30},
    {-6, 0, 40, 6, true, 2, 200},     {180, 0, 30, 6, true, 0, 196}, {20, 0, 10, 6, true, 40, 60},
};

// A top of 40 is a multiple of neither 16, 24 nor 64, the pattern heights used here, so the band
// does not begin on a pattern's first row.
constexpr LONG kRowsWidth = 200, kRowsBand = 6, kRowsTop = 40;

// The band must have been made with the same number of planes as s.two says, because plane 1 is
// written when it is set.
void SetRowsState(Band& b, const RowsState& s) {
  // The fixed seed gives two bands set up with the same state identical pixels, which the
  // comparison afterwards relies on.
  std::mt19937 random(5);
  for (int plane = 0; plane < (s.two ? 2 : 1); ++plane)
    for (LONG r = 0; r < kRowsBand; ++r)
      for (LONG i = 0; i < LONG(b.page().bytesPerLine); ++i) b.row(plane, r)[i] = BYTE(random());
  CmdBnd_SetRasterMode(b.jd(), s.polarity, s.op);
  CmdBnd_SetGrayLevel(b.jd(), s.level);
  b.page().densityMode = s.densityMode;
  b.page().screenKind = s.screenKind;
  CmdBnd_SetPatternKind(b.jd(), s.patternKind);
  // Written directly because -1, no background, cannot be expressed as a colour for the setter.
  CmdBnd_State(&b.page(), CMDBND_BACKGROUND) = s.background;
  // Comes after the random fill, so that the copy holds these pixels. The area covers only part of
  // the band, which makes some runs reach beyond it.
  if (s.savedXor) {
    const POINTL tl{12, 1}, br{150, 5};
    ASSERT_EQ(CmdBnd_SaveArea(b.jd(), &tl, &br), 1);
    b.jd()->blitState = BLIT_XOR_FILL;
  }
}

void ExpectSamePlanes(Band& a, Band& b, bool two, const std::string& what) {
  for (int plane = 0; plane < (two ? 2 : 1); ++plane)
    for (LONG r = 0; r < kRowsBand; ++r)
      ASSERT_EQ(std::memcmp(a.row(plane, r), b.row(plane, r), a.page().bytesPerLine), 0)
          << what << ": plane " << plane << " row " << r;
  EXPECT_EQ(a.page().bandHasInk, b.page().bandHasInk) << what;
}

TEST(BandRows, ManyRowsAtOnceDrawAsRowByRow) {
  for (const RowsState& s : kRowsStates)
    for (const RowsShape& g : kRowsShapes)
      for (LONG mode : {0, 1}) {
        const std::string what = std::string(s.name) + ", x " + std::to_string(g.x) + " y " + std::to_string(g.y) +
                                 " w " + std::to_string(g.w) + (g.clipped ? " clipped" : "") + ", mode " +
                                 std::to_string(mode);
        // Rows are padded to whole bytes: a width of 13 takes 2.
        const LONG stride = (g.w + 7) / 8;
        // The source exactly as large as its rows, so that a read past them shows.
        std::vector<BYTE> source(static_cast<size_t>(stride * g.rows));
        std::mt19937 random(9);
        for (BYTE& v : source) v = BYTE(random());
        Band once(kRowsWidth, kRowsBand, s.two, kRowsTop), each(kRowsWidth, kRowsBand, s.two, kRowsTop);
        SetRowsState(once, s);
        SetRowsState(each, s);
        const int drawn =
            g.clipped ? CmdBnd_PutRowsClipped(once.jd(), g.x, g.y, g.w, g.rows, source.data(), stride, g.clipLeft,
                                              g.clipRight, mode)
                      : CmdBnd_PutRows(once.jd(), g.x, g.y, g.w, g.rows, source.data(), stride, mode);
        int want = 0;
        for (LONG k = 0; k < g.rows; ++k) {
          const BYTE* row = source.data() + k * stride;
          // Each row is a call of its own with height 1, since a single call whose height leaves
          // the band draws nothing. Only results of exactly 1 are counted, and that count is what
          // the call for many rows must return.
          want += (g.clipped ? CmdBnd_PutRowClipped(each.jd(), g.x, g.y + k, g.w, 1, row, stride, g.clipLeft,
                                                    g.clipRight, mode)
                             : CmdBnd_PutRow(each.jd(), g.x, g.y + k, g.w, 1, row, stride, mode)) == 1;
        }
        EXPECT_EQ(drawn, want) << what;
        ExpectSamePlanes(once, each, s.two, what);
      }
}

TEST(BandSpans, ManyRowsAtOnceFillAsSpanBySpan) {
  for (const RowsState& s : kRowsStates)
    for (const RowsShape& g : kRowsShapes) {
      // The fill calls take no clip limits, so these shapes would add nothing here.
      if (g.clipped) continue;
      const std::string what = std::string(s.name) + ", x " + std::to_string(g.x) + " y " + std::to_string(g.y) +
                               " w " + std::to_string(g.w);
      Band once(kRowsWidth, kRowsBand, s.two, kRowsTop), each(kRowsWidth, kRowsBand, s.two, kRowsTop);
      SetRowsState(once, s);
      SetRowsState(each, s);
      const int drawn = CmdBnd_FillRows(once.jd(), g.x, g.y, g.w, g.rows);
      int want = 0;
      // The reference draws one span for each row and counts those that were drawn, including the
      // rows outside the band that add nothing.
      for (LONG k = 0; k < g.rows; ++k) want += CmdBnd_FillSpan(each.jd(), g.x, g.y + k, g.w) == 1;
      EXPECT_EQ(drawn, want) << what;
      ExpectSamePlanes(once, each, s.two, what);
    }
}

}  // namespace
