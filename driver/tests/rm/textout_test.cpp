// Text output on a band of one or two planes: the engine's glyph bitmaps in
// the text colour, the raster modes per colour, the clip, fixed pitch, the
// extra rectangles and the glyph pool; the installed TrueType list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../../../platform/gdi/src/engine.h"
#include "Cmd_Bnd.h"
#include "ColorCnv.h"
#include "ColorJud.h"
#include "DrvEntries.h"
#include "Enable.h"
#include "JOBDATA.h"
#include "TEXTOUT.h"
#include "TzDmItem.h"
#include "TzSysTTF.h"
#include "QuryFont.h"
#include "VPRINT.h"
#include "band_recorder.h"
#include "devfont_record.h"
#include "platform/gditrace.h"
#include "platform/utf.h"
#include "platform/winerror.h"
#include "psmem.h"
#include "band_device.h"

namespace {

constexpr LONG kWidth = 96, kRows = 40;
constexpr ULONG kBlack = 0x000000, kRed = 0xFF0000, kWhite = 0xFFFFFF;

// A glyph bitmap as the engine hands it: rows of (cx + 7) / 8 bytes.
struct Glyph {
  std::vector<BYTE> record;
  // The record is a header plus just the bitmap bytes, with room for at least one because aj is
  // the trailing array of GLYPHBITS. The caller must pass cy rows of (cx + 7) / 8 bytes: the 8 x 4
  // block needs 4 bytes, the 10 x 3 frame 3 x 2 = 6. Nothing checks the count against the size.
  Glyph(LONG cx, LONG cy, POINTL origin, const std::vector<BYTE>& rows) {
    record.assign(offsetof(GLYPHBITS, aj) + std::max<size_t>(rows.size(), 1), 0);
    auto* gb = reinterpret_cast<GLYPHBITS*>(record.data());
    gb->ptlOrigin = origin;
    gb->sizlBitmap = {cx, cy};
    std::memcpy(gb->aj, rows.data(), rows.size());
  }
  // The pointer leads into this object's own vector, so it holds only while the Glyph lives and
  // its record is not resized.
  GLYPHBITS* bits() { return reinterpret_cast<GLYPHBITS*>(record.data()); }
};

// An engine font whose glyphs are the test's bitmaps: glyph 1 a solid
// 8 x 4 block, glyph 2 a 10 x 3 frame; both stand on the baseline.
struct TestFont {
  pel::gdi::Font font;
  // The origin is the bitmap's top left corner relative to the glyph position. With y = -4 a block
  // placed at (10, 20) covers columns 10 to 17 and rows 16 to 19, which is Box(10, 16, 18, 20).
  Glyph block{8, 4, {0, -4}, {0xFF, 0xFF, 0xFF, 0xFF}};
  // Two bytes to a row, of which the low six bits of the second are padding. The rows ink 10, 2
  // and 10 pixels, 22 in all.
  Glyph frame{10, 3, {0, -3}, {0xFF, 0xC0, 0x80, 0x40, 0xFF, 0xC0}};
  TestFont() {
    font.iUniq = 0x12345;
    font.flFontType = FO_TYPE_TRUETYPE;
    add(1, block);
    add(2, frame);
  }
  // Files the bitmap under its handle without copying it: the font's table points into the Glyph
  // member. A copied TestFont would therefore still refer to the bitmaps of the one it was copied
  // from.
  void add(HGLYPH hg, Glyph& g) {
    GLYPHDATA gd{};
    gd.gdf.pgb = g.bits();
    gd.hg = hg;
    font.data[hg] = gd;
  }
};

// A string: glyph handles at positions; with enumerate the engine hands the
// positions through the enumeration only.
struct TestString {
  pel::gdi::Str str;
  TestString(std::vector<std::pair<HGLYPH, POINTL>> glyphs, bool enumerate, const char16_t* text = u"AB") {
    for (const auto& [hg, at] : glyphs) {
      GLYPHPOS gp{};
      gp.hg = hg;
      gp.ptl = at;
      str.pos.push_back(gp);
    }
    // The terminating zero is stored as well, so an empty text still gives a valid pointer,
    // whereas a null text leaves pwszOrg null.
    if (text) str.chars.assign(text, text + std::char_traits<char16_t>::length(text) + 1);
    // The count follows the glyph list and not the text, so one glyph may go with the default
    // "AB".
    str.cGlyphs = ULONG(str.pos.size());
    str.flAccel = SO_HORIZONTAL;
    // Taken after the last push_back, since growing the vector would move the positions. The
    // positions stay in str.pos in both cases; a null pgp only makes the driver ask for them by
    // enumeration.
    str.pgp = enumerate ? nullptr : str.pos.data();
    str.pwszOrg = text ? str.chars.data() : nullptr;
  }
};

struct RectClip {
  pel::gdi::Clip clip;
  // DC_RECT declares that the bounds alone describe the clip. The region is given the same
  // rectangle so that both descriptions agree.
  explicit RectClip(RECTL r) {
    clip.iDComplexity = DC_RECT;
    clip.region = pel::gdi::Region(r);
    clip.rclBounds = r;
  }
};

// The band device for text: kWidth x kRows.
class TextDevice : public BandDevice {
 public:
  explicit TextDevice(bool two = false) : BandDevice(kWidth, kRows, two) {
    if (two) Set(1326, 1);
  }
  // Recorder and trace are global to the process. Stopping them in the destructor also covers a
  // test left early by a failed ASSERT, so the next test does not inherit them.
  ~TextDevice() override {
    band_recorder::Stop();
    pel::gdi::trace_enable(false);
  }
  void ColourOutput() {
    Set(1311, 1);
    Set(1345, 1);
  }
  TIFFPAGEINFO& page() { return pdev->jobData->pageInfo; }
  int bit(int plane, LONG x, LONG y) {
    // The leftmost pixel is the highest bit of its byte: x = 10 is read from byte 1 with a shift
    // of 7 - 2 = 5. Coordinates are not checked and must lie inside the band.
    return (page().planeBits[plane][y * page().bytesPerLine + x / 8] >> (7 - x % 8)) & 1;
  }
  void fill(int plane, BYTE v) { std::memset(page().planeBits[plane], v, page().bytesPerLine * kRows); }
  // The set pixels of a plane as rows of '#' and '.' over a window.
  std::set<std::pair<LONG, LONG>> inked(int plane, int value = 1) {
    // Pixels come back as (x, y) pairs, so a result compares directly with Box. Passing 0 as value
    // collects the cleared pixels instead, which is how white text is checked on a filled plane.
    std::set<std::pair<LONG, LONG>> out;
    for (LONG y = 0; y < kRows; ++y)
      for (LONG x = 0; x < kWidth; ++x)
        if (bit(plane, x, y) == value) out.insert({x, y});
    return out;
  }
  BOOL Text(STROBJ* str, FONTOBJ* font, ULONG color, CLIPOBJ* clip = nullptr, RECTL* extra = nullptr,
            RECTL* opaque = nullptr) {
    // The background brush is fixed to white, and the mix 0x0D0D is copy pen on both halves. A
    // test that needs another background has to call DrvTextOut itself.
    BRUSHOBJ fore{};
    fore.iSolidColor = color;
    BRUSHOBJ back{};
    back.iSolidColor = kWhite;
    POINTL origin{0, 0};
    return DrvTextOut(&target, str, font, clip, extra, opaque, &fore, &back, &origin, 0x0D0D);
  }
};

// Right and bottom are excluded, as in a RECTL, so Box(10, 16, 18, 20) holds 8 x 4 = 32 pixels.
std::set<std::pair<LONG, LONG>> Box(LONG left, LONG top, LONG right, LONG bottom) {
  std::set<std::pair<LONG, LONG>> out;
  for (LONG y = top; y < bottom; ++y)
    for (LONG x = left; x < right; ++x) out.insert({x, y});
  return out;
}

std::vector<std::string> Modes() {
  std::vector<std::string> out;
  // Finding the prefix at position 0 keeps only calls that begin with it; the order of the calls
  // is preserved, which the comparison of the last modes relies on.
  for (const std::string& c : band_recorder::Calls())
    if (c.rfind("mode ", 0) == 0) out.push_back(c);
  return out;
}

// Counts the engine's glyph requests in the trace. Tracing must be on before the text is drawn,
// otherwise the answer is 0.
int GlyphFetches() {
  int n = 0;
  for (const std::string& line : pel::gdi::trace_lines()) n += line.rfind("FONTOBJ_cGetGlyphs", 0) == 0;
  return n;
}

TEST(TextOut, RasterModesAndPassesFollowTheTextColour) {
  struct Row {
    const char* name;
    bool colourOutput, twoPlanes;
    ULONG color;
    std::vector<std::string> modes;  // after the mix's own
    // Passes are not seen directly but derived from the fetches: the string has two glyphs, so one
    // pass makes 2 requests and two passes make 4.
    int passes;
  } rows[] = {
      {"black", false, false, kBlack, {"mode n o"}, 1},
      {"white", false, false, kWhite, {"mode i a"}, 1},
      {"red on two planes", true, true, kRed, {"mode i a", "mode i a", "mode n o"}, 2},
      {"red on one colour plane is black", true, false, kRed, {"mode n o"}, 1},
      {"white in colour output", true, true, kWhite, {"mode i a"}, 1},
  };
  for (const Row& r : rows) {
    for (bool enumerate : {true, false}) {
      SCOPED_TRACE(std::string(r.name) + (enumerate ? ", enumerated" : ", with positions"));
      // Each combination gets a fresh device, so neither modes nor ink carry over from the case
      // before.
      TextDevice dev(r.twoPlanes);
      if (r.colourOutput) dev.ColourOutput();
      TestFont font;
      TestString text({{1, {10, 20}}, {2, {30, 20}}}, enumerate);
      band_recorder::Start();
      pel::gdi::trace_enable(true);
      // Clearing here makes the fetch count cover this one text call.
      pel::gdi::trace_clear();
      ASSERT_TRUE(dev.Text(&text.str, &font.font, r.color));
      std::vector<std::string> modes = Modes();
      // This must be an ASSERT: with fewer modes than expected, the iterator below would be moved
      // to before the start of the vector.
      ASSERT_GE(modes.size(), r.modes.size() + 1);  // the mix comes first
      EXPECT_EQ(std::vector<std::string>(modes.end() - LONG(r.modes.size()), modes.end()), r.modes);
      EXPECT_EQ(GlyphFetches(), 2 * r.passes);
    }
  }
}

// Red has no plane of its own here, so the solid colour sent must be black and the pixels must
// land in plane 0.
TEST(TextOut, ColouredTextOnOnePlaneIsSetBlack) {
  TextDevice dev(false);
  dev.ColourOutput();
  TestFont font;
  TestString text({{1, {10, 20}}}, true);
  band_recorder::Start();
  ASSERT_TRUE(dev.Text(&text.str, &font.font, kRed));
  const auto& calls = band_recorder::Calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "solid 0 0 0"), calls.end());
  EXPECT_EQ(dev.inked(0), Box(10, 16, 18, 20));
}

TEST(TextOut, BlackInksAndWhiteClearsTheGlyphPixels) {
  TextDevice dev;
  TestFont font;
  TestString text({{1, {10, 20}}, {2, {40, 30}}}, false);
  ASSERT_TRUE(dev.Text(&text.str, &font.font, kBlack));
  auto expected = Box(10, 16, 18, 20);
  // The frame: rows 0xFFC0, 0x8040, 0xFFC0 at (40, 27).
  for (LONG x = 40; x < 50; ++x) expected.insert({x, 27}), expected.insert({x, 29});
  // The middle row, 0x80 0x40, sets only columns 0 and 9, the two sides of the frame.
  expected.insert({40, 28});
  expected.insert({49, 28});
  EXPECT_EQ(dev.inked(0), expected);

  TextDevice white;
  // White text can only be seen on ink, so the plane starts fully set. The cleared pixels must
  // then be the very set that black text inks.
  white.fill(0, 0xFF);
  ASSERT_TRUE(white.Text(&text.str, &font.font, kWhite));
  EXPECT_EQ(white.inked(0, 0), expected);
}

TEST(TextOut, AGlyphIsCutByARectangleClip) {
  TextDevice dev;
  TestFont font;
  TestString text({{1, {10, 20}}}, false);
  // The block covers columns 10 to 17 and rows 16 to 19; the clip leaves columns 13 to 17 of rows
  // 18 and 19, 10 pixels. Its left edge falls inside a byte, so whole-byte copying would show up.
  RectClip clip(RECTL{13, 18, 40, 30});
  ASSERT_TRUE(dev.Text(&text.str, &font.font, kBlack, &clip.clip));
  EXPECT_EQ(dev.inked(0), Box(13, 18, 18, 20));
}

TEST(TextOut, FixedPitchPlacesFromTheFirstPosition) {
  TextDevice dev;
  TestFont font;
  // The engine filled in the first position only.
  TestString text({{1, {5, 20}}, {1, {0, 0}}, {1, {0, 0}}}, false, u"AAA");
  // A non-zero increment replaces the stored positions: the glyphs go to x = 5, 25 and 45, and the
  // zeros left in the second and third entries must not be used.
  text.str.ulCharInc = 20;
  ASSERT_TRUE(dev.Text(&text.str, &font.font, kBlack));
  auto expected = Box(5, 16, 13, 20);
  for (const auto& p : Box(25, 16, 33, 20)) expected.insert(p);
  for (const auto& p : Box(45, 16, 53, 20)) expected.insert(p);
  EXPECT_EQ(dev.inked(0), expected);

  // Upward: each glyph 6 pixels above the one before.
  TextDevice reversed;
  text.str.flAccel = SO_VERTICAL | SO_REVERSED;
  text.str.ulCharInc = 6;
  // pgp points into this vector, so changing the entry in place is enough. The baselines become
  // 36, 30 and 24, which puts the blocks on rows 32 to 35, 26 to 29 and 20 to 23.
  text.str.pos[0].ptl = {5, 36};
  ASSERT_TRUE(reversed.Text(&text.str, &font.font, kBlack));
  auto upward = Box(5, 32, 13, 36);
  for (const auto& p : Box(5, 26, 13, 30)) upward.insert(p);
  for (const auto& p : Box(5, 20, 13, 24)) upward.insert(p);
  EXPECT_EQ(reversed.inked(0), upward);
}

TEST(TextOut, ExtraRectanglesEndAtTheFirstAllZeroOne) {
  TextDevice dev;
  TestFont font;
  // With no glyphs in the string, any ink comes from the rectangles.
  TestString text({}, false, u"");
  // The second rectangle has its corners swapped and must still be filled. The last one lies
  // behind the terminator and must leave no ink.
  RECTL extra[] = {{0, 2, 10, 3}, {20, 6, 12, 5}, {0, 0, 0, 0}, {40, 10, 60, 20}};
  ASSERT_TRUE(dev.Text(&text.str, &font.font, kBlack, nullptr, extra));
  auto expected = Box(0, 2, 10, 3);
  for (const auto& p : Box(12, 5, 20, 6)) expected.insert(p);  // normalised
  EXPECT_EQ(dev.inked(0), expected);
}

TEST(TextOut, SetsTheGlyphModeItemAndChecksItsArguments) {
  TextDevice dev;
  // Cleared first, so that the 1 read back can only come from the text call.
  dev.Set(292, 0);
  TestFont font;
  TestString text({{1, {10, 20}}}, false);
  ASSERT_TRUE(dev.Text(&text.str, &font.font, kBlack));
  EXPECT_EQ(Enable_GetItemInt(dev.pdev.get(), 292), 1);

  BRUSHOBJ brush{};
  // First the surface is missing, then the foreground brush; either is refused with FALSE.
  EXPECT_FALSE(DrvTextOut(nullptr, &text.str, &font.font, nullptr, nullptr, nullptr, &brush, &brush, nullptr, 0x0D0D));
  EXPECT_FALSE(DrvTextOut(&dev.target, &text.str, &font.font, nullptr, nullptr, nullptr, nullptr, &brush, nullptr,
                          0x0D0D));
  dev.pdev->ddiFlags = 0x200000;  // nothing to draw
  // Wipes the block drawn by the first call, which would otherwise be taken for ink from this one.
  // The call has to report success although it draws nothing.
  dev.fill(0, 0);
  EXPECT_TRUE(dev.Text(&text.str, &font.font, kBlack));
  EXPECT_TRUE(dev.inked(0).empty());
  dev.pdev->ddiFlags = 0x8;  // the document failed
  EXPECT_FALSE(dev.Text(&text.str, &font.font, kBlack));
  dev.pdev->ddiFlags = 0;
  // The record is checked before anything is stored in it, so item 292 must keep the 0 set on the
  // next line.
  dev.pdev->signatureEnd = 0;
  dev.Set(292, 0);
  EXPECT_FALSE(dev.Text(&text.str, &font.font, kBlack));
  EXPECT_EQ(Enable_GetItemInt(dev.pdev.get(), 292), 0);  // a bad record is not written
  dev.pdev->signatureEnd = PDEV_SIGNATURE;
}

TEST(TextOut, GlyphsAreRegisteredWhileThePoolIsOpen) {
  EXPECT_EQ(Text_GlyphPoolSize(8, 4), 24u);   // 4 + 21 rounded down
  EXPECT_EQ(Text_GlyphPoolSize(10, 3), 24u);  // 6 + 21
  // A 17 pixel row takes 3 bytes, so ten rows take 30; 30 + 21 = 51 is rounded down to 48.
  EXPECT_EQ(Text_GlyphPoolSize(17, 10), 48u); // 30 + 21
  TextDevice dev;
  ASSERT_EQ(Vprint_OpenPool(dev.vp, 4096), 0);
  ASSERT_TRUE(Vprint_IsPoolOpen(dev.vp));
  TestFont font;
  TestString text({{1, {10, 20}}, {2, {30, 20}}}, false);
  EXPECT_TRUE(dev.Text(&text.str, &font.font, kBlack));
  // The solid block has 32 pixels and the frame 10 + 2 + 10 = 22. They cover separate columns, so
  // the counts simply add up.
  EXPECT_EQ(dev.inked(0).size(), 32u + 22u);
  TestString nameless({{1, {10, 20}}}, false, nullptr);
  EXPECT_FALSE(dev.Text(&nameless.str, &font.font, kBlack));  // nothing to register under
  Vprint_ClosePool(dev.vp);
}

// A pool too small for a glyph (or for any) does not drop it: the glyph is
// drawn into the band all the same.
TEST(TextOut, GlyphsThePoolCannotHoldAreDrawnAllTheSame) {
  struct Case {
    DWORD pool;
    const char* what;
  } cases[] = {
      {64, "a pool smaller than either glyph"},
      {128, "a pool that holds one glyph at a time"},
      {1 << 22, "a pool that holds both"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextDevice dev;
    ASSERT_EQ(Vprint_OpenPool(dev.vp, c.pool), 0);
    TestFont font;
    TestString text({{1, {10, 20}}, {2, {30, 20}}}, false);
    // Success and ink must be the same for every pool size, so a failed registration must not turn
    // into a failed text call.
    EXPECT_TRUE(dev.Text(&text.str, &font.font, kBlack));
    EXPECT_EQ(dev.inked(0).size(), 32u + 22u);
    Vprint_ClosePool(dev.vp);
  }
}

TEST(TextOut, OpaqueRectangleIsFilledWithItsBrush) {
  TextDevice dev;
  TestFont font;
  TestString text({}, false, u"");
  // Left and right as well as top and bottom are swapped; the fill must cover columns 20 to 29 and
  // rows 8 to 11.
  RECTL opaque{30, 12, 20, 8};
  BRUSHOBJ fore{}, back{};
  // DrvTextOut is called directly because the helper's white background would leave no mark on an
  // empty plane.
  fore.iSolidColor = kBlack;
  back.iSolidColor = kBlack;
  POINTL origin{0, 0};
  ASSERT_TRUE(DrvTextOut(&dev.target, &text.str, &font.font, nullptr, nullptr, &opaque, &fore, &back, &origin,
                         0x0D0D));
  EXPECT_EQ(dev.inked(0), Box(20, 8, 30, 12));
}

TEST(TextOut, FontHeightInPointsAtTheJobResolution) {
  TextDevice dev;
  dev.pdev->settings.devmode.dm.dmYResolution = 600;
  pel::gdi::Font font;
  font.ifi.fwdUnitsPerEm = 2048;
  const float scale = 50.0f / 2048;  // 50 pixels to the em
  font.xform.m = XFORML{scale, 0, 0, scale, 0, 0};
  // Starts at a value no height can have, so an output left unwritten is noticed.
  LONG points = -1;
  ASSERT_TRUE(Font_HeightInPoints(dev.pdev.get(), &font, &points));
  EXPECT_EQ(points, 6);  // 50 x 72 / 600
  // Without a vertical resolution the print quality serves as dots per inch: 50 x 72 / 300 = 12.
  dev.pdev->settings.devmode.dm.dmYResolution = 0;
  dev.pdev->settings.devmode.dm.dmPrintQuality = 300;
  ASSERT_TRUE(Font_HeightInPoints(dev.pdev.get(), &font, &points));
  EXPECT_EQ(points, 12);
  // A failed query still writes its output: the 12 from the call before must be replaced by 0.
  EXPECT_FALSE(Font_HeightInPoints(dev.pdev.get(), nullptr, &points));
  EXPECT_EQ(points, 0);
}

TEST(FontEntries, CheckTheRecordAndAnswerForAnEmptyDevice) {
  TextDevice dev;
  const DHPDEV record = reinterpret_cast<DHPDEV>(dev.pdev.get());
  uintptr_t id = 7;
  // The last error is cleared before the call, so the code read afterwards belongs to it and not
  // to something earlier.
  SetLastError(0);
  EXPECT_EQ(DrvQueryFont(record, 0, 0, &id), nullptr);  // index 0
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  SetLastError(0);
  EXPECT_EQ(DrvQueryFont(record, 0, 1, &id), nullptr);  // no device fonts
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(DrvQueryFontTree(record, 0, 1, 3, &id), nullptr);
  TestFont font;
  EXPECT_EQ(DrvQueryFontData(record, &font.font, 3, 0, nullptr, nullptr, 0), 124);  // size with no buffer
  EXPECT_EQ(DrvQueryFontData(record, nullptr, 3, 0, nullptr, nullptr, 0), -1);
  HGLYPH glyphs[1] = {1};
  USHORT widths[1] = {};
  // The null device handle is accepted because the count is 0; the same query for one glyph fails
  // even with a valid record.
  EXPECT_TRUE(DrvQueryAdvanceWidths(nullptr, &font.font, 0, glyphs, widths, 0));  // nothing asked
  EXPECT_FALSE(DrvQueryAdvanceWidths(record, &font.font, 0, glyphs, widths, 1));
  EXPECT_EQ(DrvGetGlyphMode(record, &font.font), FO_GLYPHBITS);
  // With the signature gone, the size query that answered 124 above must fail and set an error.
  dev.pdev->signature = 0;
  SetLastError(0);
  EXPECT_EQ(DrvQueryFontData(record, &font.font, 3, 0, nullptr, nullptr, 0), -1);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  dev.pdev->signature = PDEV_SIGNATURE;
}

// The entry table reaches the device-font queries; the default glyph set
// lives from driver enable to driver disable, and the tables go with the record.
TEST(FontEntries, GlyphSetFromDriverEnableToDisable) {
  const std::vector<uint8_t> record = MakeDevFontRecord(CourierPlan());
  const BYTE* records[] = {record.data()};
  const DWORD sizes[] = {DWORD(record.size())};
  TextDevice dev;
  DEVFONTTABLES* tables = DevFont_MakeTables(records, sizes, 1, nullptr);
  ASSERT_NE(tables, nullptr);
  ASSERT_EQ(tables->deviceFontCount, 1);
  // The tables are attached to the record by hand; the queries below find the fonts through it.
  dev.pdev->deviceFonts = tables;
  dev.pdev->deviceFontNames = tables->allFontNames;
  dev.pdev->deviceFontCount = tables->deviceFontCount;
  const DHPDEV handle = reinterpret_cast<DHPDEV>(dev.pdev.get());
  DRVENABLEDATA ded{};
  ASSERT_TRUE(DrvEnableDriver(0x20000, sizeof ded, &ded));
  // A non-zero start value shows that the query really wrote the 0 expected below.
  uintptr_t id = 7;
  // Face numbers start at 1, so face 1 is entry 0. The answer is the address inside the table
  // itself, so it is valid only until the tables are released.
  EXPECT_EQ(DrvQueryFont(handle, 0, 1, &id), &tables->deviceFonts[0]->ifi);
  EXPECT_EQ(id, 0u);
  auto* set = static_cast<FD_GLYPHSET*>(DrvQueryFontTree(handle, 0, 1, QFT_GLYPHSET, &id));
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->cGlyphsSupported, 256u);
  DrvDisableDriver();
  // The tables are still attached at this point, so the null answer comes from the glyph set
  // having gone with the driver.
  EXPECT_EQ(DrvQueryFontTree(handle, 0, 1, QFT_GLYPHSET, &id), nullptr);
  DevFont_ReleaseTables(dev.pdev.get());
  EXPECT_EQ(dev.pdev->deviceFontCount, 0);
}

TEST(TrueTypeList, HoldsEveryInstalledFaceOnceAsFontconfigListsThem) {
  // Error output is discarded: if fc-list is absent the stream is just empty, and the test goes on
  // to the case without fonts.
  FILE* p = popen("fc-list --format '%{fullname[0]}\\n' :fontformat=TrueType 2>/dev/null", "r");
  ASSERT_NE(p, nullptr);
  std::set<std::string> expected;
  char line[512];
  while (std::fgets(line, sizeof line, p)) {
    std::string s(line);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    // The set merges faces that several font files share, and faces without a full name are
    // skipped.
    if (!s.empty()) expected.insert(s);
  }
  pclose(p);
  WCHAR* list = TzSysTTF_GetFontList();
  if (expected.empty()) {
    // With no TrueType face the list is a null pointer, not an empty list.
    EXPECT_EQ(list, nullptr);
    return;
  }
  ASSERT_NE(list, nullptr);
  std::vector<std::string> names;
  // The names lie one after another, each ended by a zero, and an empty name ends the list. Each
  // step therefore skips the length plus one.
  for (const WCHAR* at = list; *at; at += std::char_traits<char16_t>::length(at) + 1) {
    std::string utf8;
    ASSERT_TRUE(pel::utf16_to_utf8(at, utf8));
    names.push_back(utf8);
  }
  // The caller owns the list; it can go now because the names have been copied as UTF-8.
  TZ_FREE(list);
  const std::set<std::string> unique(names.begin(), names.end());
  // Equal sizes mean that no name was listed twice.
  EXPECT_EQ(unique.size(), names.size());
  // The check runs one way: each face fontconfig reports must be in the list, while further names
  // in the list are accepted.
  for (const std::string& name : expected) EXPECT_TRUE(unique.count(name)) << name;
}

}  // namespace
