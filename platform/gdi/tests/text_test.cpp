// Text calls: extents against FreeType itself, DrawTextW's lines and boxes,
// the reference point of SetTextAlign, and fonts turned by their escapement
// on memory and printer DCs.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "gdi_test_util.h"

using namespace gditest;

namespace {

constexpr int kSide = 200;

// Owns one memory DC and the 200 x 200 DIB selected into it. px points into the bitmap's own
// memory, so it is valid only as long as bm exists.
struct Canvas {
  HDC dc = nullptr;
  HBITMAP bm = nullptr;
  HGDIOBJ old = nullptr;
  BYTE* px = nullptr;
  // Either 24 or 32 in these tests. ink() steps by bits / 8 and reads three channels, so a depth
  // below 24 would not work with it.
  int bits;
  explicit Canvas(int bits_ = 32) : bits(bits_) {
    BITMAPINFO bi{};
    // The negative height makes the DIB top-down: row 0 in memory is the top row, so ink() can
    // take the same y as the GDI calls.
    bi.bmiHeader = BITMAPINFOHEADER{40, kSide, -kSide, 1, WORD(bits), BI_RGB, 0, 0, 0, 0, 0};
    void* p = nullptr;
    bm = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
    px = static_cast<BYTE*>(p);
    dc = CreateCompatibleDC(nullptr);
    old = SelectObject(dc, bm);
    // Ink means dark pixels, so the background has to be white before a test draws. The
    // transparent mode set next keeps text from painting its own background box.
    PatBlt(dc, 0, 0, kSide, kSide, WHITENESS);
    SetBkMode(dc, TRANSPARENT);
  }
  ~Canvas() {
    // The first bitmap goes back in before the deletes, because GDI does not delete a bitmap that
    // is still selected into a DC.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bm);
  }
  bool ink(int x, int y) const {
    // DIB rows are padded to four bytes. At 200 pixels that gives 600 bytes for 24 bits and 800
    // for 32.
    const int stride = ((kSide * bits / 8) + 3) / 4 * 4;
    const BYTE* p = px + y * stride + x * (bits / 8);
    // All three channels must be darker than half, so the pale edge pixels of smoothed text do not
    // widen the ink box.
    return p[0] < 128 && p[1] < 128 && p[2] < 128;
  }
};

struct Box {
  // The extremes are reversed so that the first add() sets all four sides. As right and bottom are
  // inclusive, the width is right - left + 1, unlike a RECT.
  int left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;  // inclusive ink
  bool empty() const { return left > right; }
  void add(int x, int y) {
    left = std::min(left, x);
    top = std::min(top, y);
    right = std::max(right, x);
    bottom = std::max(bottom, y);
  }
};

// The test for ink is passed in as a callable, so the same scan serves a Canvas and a printer
// driver's page. It is asked only for x in 0..w-1 and y in 0..h-1.
template <class Ink>
Box ink_box(int w, int h, Ink ink) {
  Box b;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (ink(x, y)) b.add(x, y);
  return b;
}

// A negative height asks for that em size and a positive one for the cell height. The escapement
// is in tenths of a degree, counter-clockwise, and the orientation is kept equal to it so that
// glyphs turn with their line.
LOGFONTW font(const std::u16string& face, LONG height, LONG escapement = 0) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfEscapement = lf.lfOrientation = escapement;
  // The face must be shorter than LF_FACESIZE: the loop copies it whole, and its terminator is a
  // zero left by the initialisation.
  for (size_t i = 0; i < face.size(); ++i) lf.lfFaceName[i] = face[i];
  return lf;
}

HFONT make_font(const std::u16string& face, LONG height, LONG escapement = 0) {
  LOGFONTW lf = font(face, height, escapement);
  return CreateFontIndirectW(&lf);
}

// The file fontconfig's own tool picks for a pattern.
std::string fc_match(const std::string& pattern) {
  // The format prints the bare path with no newline, so the output can be used as a file name
  // directly. The pattern sits inside single quotes for the shell and must not contain one.
  std::string cmd = "fc-match -f '%{file}' '" + pattern + "'";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[512];
  while (p && fgets(buf, sizeof buf, p)) out += buf;
  if (p) pclose(p);
  // Empty when the command could not be started or printed nothing; a caller has to check for that
  // before opening the file.
  return out;
}

// FreeType's hinted mono advances of a text, summed in whole pixels, and the
// face's ascent and descent at that em.
struct FtMetrics {
  int width = 0, ascent = 0, descent = 0;
};
// The em is in pixels and matches a font made with height -em. Characters are loaded one char16_t
// at a time and no kerning is added, so this suits plain text without surrogate pairs.
FtMetrics freetype_metrics(const std::string& file, int em, std::u16string_view s) {
  FtMetrics m;
  FT_Library lib;
  FT_Face f;
  EXPECT_EQ(FT_Init_FreeType(&lib), 0);
  EXPECT_EQ(FT_New_Face(lib, file.c_str(), 0, &f), 0) << file;
  FT_Set_Pixel_Sizes(f, 0, em);
  for (char16_t c : s) {
    EXPECT_EQ(FT_Load_Char(f, c, FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME), 0);
    // Advances are in 1/64 pixel, and adding 32 rounds to the nearest whole one: 700 (10.94
    // pixels) becomes 732 >> 6 = 11. Rounding happens per glyph, before the sum.
    m.width += int((f->glyph->advance.x + 32) >> 6);
  }
  // Scaled from font units with the fraction dropped: an ascender of 1901 in a 2048-unit em gives
  // 18 at em 20. FreeType's descender is negative below the baseline, hence the sign change on the
  // next line.
  m.ascent = int(int64_t(f->ascender) * em / f->units_per_EM);
  m.descent = int(int64_t(-f->descender) * em / f->units_per_EM);
  FT_Done_Face(f);
  FT_Done_FreeType(lib);
  return m;
}

TEST(Text, ExtentOfAFontconfigFaceIsFreeTypesAdvance) {
  const std::string file = fc_match("DejaVu Sans:style=Book");
  ASSERT_FALSE(file.empty());
  Canvas c(24);  // not screen text: fontconfig's face
  // Height -20 means an em of 20 pixels, the same em passed to freetype_metrics below; the two
  // must change together.
  HFONT f = make_font(u"DejaVu Sans", -20);
  HGDIOBJ was = SelectObject(c.dc, f);
  for (std::u16string s : {u"Hello, World", u"iiiWWW", u"a"}) {
    FtMetrics ref = freetype_metrics(file, 20, s);
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32W(c.dc, s.c_str(), int(s.size()), &size));
    EXPECT_EQ(size.cx, ref.width);
    EXPECT_EQ(size.cy, ref.ascent + ref.descent);
  }
  SelectObject(c.dc, was);
  DeleteObject(f);
}

TEST(Text, DrawTextMeasuresItsLines) {
  Canvas c;
  HFONT f = make_font(u"DejaVu Sans", -16);
  HGDIOBJ was = SelectObject(c.dc, f);
  auto width = [&](std::u16string s) {
    SIZE size{};
    GetTextExtentPoint32W(c.dc, s.c_str(), int(s.size()), &size);
    return size.cx;
  };
  SIZE one{};
  GetTextExtentPoint32W(c.dc, u"x", 1, &one);
  // Expected heights are multiples of this measured line, so the cases hold no pixel counts that
  // depend on the font.
  const LONG line = one.cy;
  ASSERT_GT(line, 10);
  struct Case {
    std::u16string text;
    UINT format;
    LONG box_width;  // the box given
    LONG width;      // the box measured
    int lines;
  };
  // A box too narrow for any word is widened to the longest one: "one two three" in 1 pixel gives
  // three lines as wide as "three". The Japanese text has room for three characters, yet breaks as
  // two, three and one, because the third must stay with the full stop. An empty text still counts
  // as one line.
  const Case cases[] = {
      {u"Hello", DT_CALCRECT | DT_NOCLIP, 1, width(u"Hello"), 1},
      {u"ab\ncd wide", DT_CALCRECT, 500, width(u"cd wide"), 2},
      {u"ab\r\ncd\nef", DT_CALCRECT, 500, width(u"ab"), 3},
      {u"&File", DT_CALCRECT | DT_SINGLELINE, 500, width(u"File"), 1},
      {u"&&x", DT_CALCRECT | DT_SINGLELINE, 500, width(u"&x"), 1},
      {u"&File", DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX, 500, width(u"&File"), 1},
      {u"one two three", DT_CALCRECT | DT_WORDBREAK, width(u"one two") + 1, width(u"one two"), 2},
      {u"one two three", DT_CALCRECT | DT_WORDBREAK, 1, width(u"three"), 3},
      // Japanese breaks between characters, never before a full stop.
      {u"あいう。えお", DT_CALCRECT | DT_WORDBREAK, width(u"あいう") + 1, width(u"う。え"), 3},
      {u"", DT_CALCRECT | DT_SINGLELINE, 50, 0, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.text.begin(), k.text.end()));
    // The right side goes in as the wrapping width and comes back as the measured one. The
    // starting height of 5 fits no line, so a bottom left untouched would fail the check.
    RECT r{10, 20, 10 + k.box_width, 25};
    int h = DrawTextW(c.dc, k.text.c_str(), int(k.text.size()), &r, k.format);
    EXPECT_EQ(h, line * k.lines);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right - r.left, k.width);
    EXPECT_EQ(r.bottom - r.top, line * k.lines);
  }
  // Measuring draws nothing.
  EXPECT_TRUE(ink_box(kSide, kSide, [&](int x, int y) { return c.ink(x, y); }).empty());
  SelectObject(c.dc, was);
  DeleteObject(f);
}

TEST(Text, DrawTextPlacesAndClipsInItsBox) {
  struct Case {
    const char* name;
    UINT format;
    RECT box;
    // Where the ink must be: relative checks on the ink box.
    bool (*fits)(const Box& ink, const RECT& box);
  };
  // Ink sides are inclusive and RECT's right and bottom are exclusive, so "inside" is a strict <
  // on those two sides.
  const Case cases[] = {
      {"centred", DT_SINGLELINE | DT_CENTER | DT_VCENTER, {20, 20, 180, 120},
       [](const Box& i, const RECT& b) {
         // These sums are twice the centres, so the limits of 4 and 8 allow 2 pixels sideways and
         // 4 vertically. Ink from 40 to 159 gives 200, the same as the box's 20 + 180.
         return std::abs((i.left + i.right + 1) - (b.left + b.right)) <= 4 &&
                std::abs((i.top + i.bottom + 1) - (b.top + b.bottom)) <= 8;
       }},
      {"right and bottom", DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, {20, 20, 180, 120},
       [](const Box& i, const RECT& b) { return i.right < b.right && i.right >= b.right - 4 && i.bottom < b.bottom && i.top > 80; }},
      {"left and top", DT_LEFT | DT_TOP, {20, 20, 180, 120},
       [](const Box& i, const RECT& b) { return i.left >= b.left && i.left <= b.left + 3 && i.top >= b.top && i.top < b.top + 8; }},
      {"clipped to a small box", DT_SINGLELINE, {20, 20, 40, 30},
       [](const Box& i, const RECT& b) { return i.right < b.right && i.bottom < b.bottom; }},
      {"not clipped", DT_SINGLELINE | DT_NOCLIP, {20, 20, 40, 30},
       [](const Box& i, const RECT& b) { return i.right > b.right + 20 && i.bottom >= b.bottom; }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Canvas c;
    HFONT f = make_font(u"DejaVu Sans", -24);
    HGDIOBJ was = SelectObject(c.dc, f);
    // DrawTextW takes a writable rectangle, so it gets a copy and the check below compares with
    // the original.
    RECT box = k.box;
    EXPECT_GT(DrawTextW(c.dc, u"Wide HH", -1, &box, k.format), 0);
    Box ink = ink_box(kSide, kSide, [&](int x, int y) { return c.ink(x, y); });
    // Must come before the fit check: an empty Box has INT32_MIN as right and bottom and would
    // pass the clipped case.
    ASSERT_FALSE(ink.empty());
    EXPECT_TRUE(k.fits(ink, k.box)) << ink.left << "," << ink.top << " - " << ink.right << "," << ink.bottom;
    SelectObject(c.dc, was);
    DeleteObject(f);
  }
}

// A lone '&' underlines the next character of a one-line text, one pixel
// below the baseline across that character only; "&&" and DT_NOPREFIX none.
TEST(Text, DrawTextUnderlinesTheMnemonic) {
  HFONT f = make_font(u"DejaVu Sans", -24);
  TEXTMETRICW tm{};
  // Draws on a canvas of its own and returns a single pixel row, the one where the underline is
  // expected. It also fills tm, which supplies the baseline.
  auto ink_of = [&](const char16_t* text, UINT format) {
    Canvas c;
    HGDIOBJ was = SelectObject(c.dc, f);
    GetTextMetricsW(c.dc, &tm);
    RECT box{20, 20, 180, 60};
    DrawTextW(c.dc, text, -1, &box, format);
    std::vector<bool> row;
    // The text starts at y 20, so its baseline is at 20 + ascent and the underline one pixel
    // further down.
    for (int x = 0; x < kSide; ++x) row.push_back(c.ink(x, 20 + tm.tmAscent + 1));
    SelectObject(c.dc, was);
    return row;
  };
  auto count = [](const std::vector<bool>& r) { return std::count(r.begin(), r.end(), true); };
  const auto plain = ink_of(u"HxH", DT_SINGLELINE);
  const auto marked = ink_of(u"H&xH", DT_SINGLELINE);
  Canvas m;
  HGDIOBJ was = SelectObject(m.dc, f);
  SIZE h{}, x{};
  GetTextExtentPoint32W(m.dc, u"H", 1, &h);
  GetTextExtentPoint32W(m.dc, u"x", 1, &x);
  SelectObject(m.dc, was);
  // Subtracting the unmarked text's row leaves the underline alone, which must be as long as the
  // advance of "x".
  EXPECT_EQ(count(marked) - count(plain), x.cx);
  // The count alone would accept a line in the wrong place; this ties it to the pixels after the
  // first H.
  for (int i = 20 + h.cx; i < 20 + h.cx + x.cx; ++i) EXPECT_TRUE(marked[i]) << i;
  EXPECT_EQ(ink_of(u"H&&H", DT_SINGLELINE), ink_of(u"H&H", DT_SINGLELINE | DT_NOPREFIX));
  // An '&' with nothing after it is dropped and underlines nothing.
  EXPECT_EQ(ink_of(u"HxH&", DT_SINGLELINE), ink_of(u"HxH", DT_SINGLELINE));
  DeleteObject(f);
}

TEST(Text, AlignmentChoosesTheReferencePoint) {
  struct Case {
    UINT align;
    bool (*fits)(const Box& ink);  // the reference point is (100, 100)
  };
  // A right or bottom reference at 100 leaves 99 as the last ink pixel. "HIH" has no descenders,
  // so on a baseline at 100 its lowest row is exactly 99. For centring, left + right + 1 is twice
  // the centre, hence 200.
  const Case cases[] = {
      {TA_LEFT | TA_TOP, [](const Box& i) { return i.left >= 100 && i.left <= 103 && i.top >= 100 && i.top <= 106; }},
      {TA_RIGHT | TA_BOTTOM, [](const Box& i) { return i.right < 100 && i.right >= 96 && i.bottom < 100; }},
      {TA_CENTER | TA_BASELINE,
       [](const Box& i) { return std::abs(i.left + i.right + 1 - 200) <= 3 && i.bottom == 99; }},
  };
  for (int bits : {32, 24}) {  // screen text, and fontconfig's face
    for (const Case& k : cases) {
      SCOPED_TRACE(std::to_string(bits) + " bits, align " + std::to_string(k.align));
      Canvas c(bits);
      HFONT f = make_font(u"DejaVu Sans", -30);
      HGDIOBJ was = SelectObject(c.dc, f);
      // The call returns the previous alignment, so this also checks that a new DC starts at left
      // and top.
      EXPECT_EQ(SetTextAlign(c.dc, k.align), TA_LEFT | TA_TOP);
      EXPECT_TRUE(TextOutW(c.dc, 100, 100, u"HIH", 3));
      Box ink = ink_box(kSide, kSide, [&](int x, int y) { return c.ink(x, y); });
      ASSERT_FALSE(ink.empty());
      EXPECT_TRUE(k.fits(ink)) << ink.left << "," << ink.top << " - " << ink.right << "," << ink.bottom;
      SelectObject(c.dc, was);
      DeleteObject(f);
    }
  }
}

// The cell of a text at (x, y), top-left reference, turned by `tenths`:
// its corners' bounds.
Box turned_cell(double x, double y, double width, double height, int tenths) {
  const double a = tenths * M_PI / 1800.0;
  // u runs along the text and v down the cell, with y growing downwards. At 900 tenths u is (0,
  // -1) and v is (1, 0): a 90 x 28 cell at (60, 120) runs upwards and covers x 60 to 88 and y 30
  // to 120.
  const double ux = std::cos(a), uy = -std::sin(a), vx = std::sin(a), vy = std::cos(a);
  Box b;
  for (auto [s, t] : std::array<std::pair<double, double>, 4>{{{0, 0}, {width, 0}, {0, height}, {width, height}}})
    b.add(int(std::floor(x + s * ux + t * vx)), int(std::floor(y + s * uy + t * vy)));
  return b;
}

// Ink inside the turned cell (two pixels of slack), and spread over most of it.
void expect_in_cell(const Box& ink, const Box& cell) {
  // An ASSERT returns from this helper alone, so the calling test goes on to its clean-up. It also
  // requires the helper to return void.
  ASSERT_FALSE(ink.empty());
  EXPECT_GE(ink.left, cell.left - 2);
  EXPECT_GE(ink.top, cell.top - 2);
  EXPECT_LE(ink.right, cell.right + 2);
  EXPECT_LE(ink.bottom, cell.bottom + 2);
  // Lower limits on the spread catch text that lies inside the cell but is too small or not
  // turned. The height limit is looser because capitals leave the descent empty.
  EXPECT_GE(ink.right - ink.left, (cell.right - cell.left) * 6 / 10);
  EXPECT_GE(ink.bottom - ink.top, (cell.bottom - cell.top) * 5 / 10);
}

TEST(Text, TurnedFontsDrawInTheTurnedCell) {
  const std::string file = fc_match("DejaVu Sans:style=Book");
  const FtMetrics m = freetype_metrics(file, 24, u"HHHHH");
  // Unturned, straight up, and 45 degrees clockwise, which runs down to the right.
  for (int tenths : {0, 900, -450}) {
    SCOPED_TRACE(tenths);
    Canvas c(24);
    HFONT f = make_font(u"DejaVu Sans", -24, tenths);
    HGDIOBJ was = SelectObject(c.dc, f);
    EXPECT_TRUE(TextOutW(c.dc, 60, 120, u"HHHHH", 5));
    Box ink = ink_box(kSide, kSide, [&](int x, int y) { return c.ink(x, y); });
    // The metrics are those of the unturned text; turned_cell does the turning.
    expect_in_cell(ink, turned_cell(60, 120, m.width, m.ascent + m.descent, tenths));
    SelectObject(c.dc, was);
    DeleteObject(f);
  }
}

TEST(Text, TurnedFontsReachThePrintersTextPathTurned) {
  Driver drv{"pel_refdrv.so"};
  ASSERT_TRUE(drv.ok());
  const std::string file = fc_match("DejaVu Sans:style=Book");
  for (int tenths : {0, 900, -450}) {
    SCOPED_TRACE(tenths);
    // The 600 and 1000 are repeated in the ink_box call below and must stay equal to it.
    drv.set(600, 1000, 256, 0x40002410, HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_TEXTOUT | HOOK_COPYBITS);
    HDC dc = make_dc();
    ASSERT_NE(dc, nullptr);
    const LONG dpi = GetDeviceCaps(dc, LOGPIXELSY);
    // Height -40 is taken as 40 device pixels whatever the resolution, since the DC keeps its
    // default mapping of one unit to one pixel.
    const FtMetrics m = freetype_metrics(file, 40, u"HHHH");
    HFONT f = make_font(u"DejaVu Sans", -40, tenths);
    one_page(dc, [&] {
      SelectObject(dc, f);
      SetBkMode(dc, TRANSPARENT);
      EXPECT_TRUE(TextOutW(dc, 250, 300, u"HHHH", 4));
    });
    // Ink in the right place is not enough, as it could have come from a bitmap call; the driver
    // must have logged a text call.
    EXPECT_FALSE(drv.lines("DrvTextOut").empty()) << "the driver drew the text (dpi " << dpi << ")";
    Box ink = ink_box(600, 1000, [&](int x, int y) { return drv.pixel(x, y) == 1; });
    expect_in_cell(ink, turned_cell(250, 300, m.width, m.ascent + m.descent, tenths));
    // The font is still selected into this DC, so the DC has to go first.
    DeleteDC(dc);
    DeleteObject(f);
  }
}

}  // namespace

namespace {

// A printer DC's page takes the same origins: what is drawn and saved or
// restored there reaches the driver at the shifted device pixels.
TEST(PrinterDc, OriginsAndSavedStatesReachTheDriversPage) {
  Driver drv{"pel_refdrv.so"};
  ASSERT_TRUE(drv.ok());
  drv.set(600, 1000, 256, 0x40002410, HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_TEXTOUT | HOOK_COPYBITS);
  HDC dc = make_dc();
  ASSERT_NE(dc, nullptr);
  one_page(dc, [&] {
    // SaveDC returns the level of the saved state, which is 1 for the first save on a DC.
    ASSERT_EQ(SaveDC(dc), 1);
    SetViewportOrgEx(dc, 100, 200, nullptr);
    // Device = logical - window origin + viewport origin, so (10, 20) lands on (10 - 10 + 100, 20
    // - 20 + 200) = (100, 200).
    SetWindowOrgEx(dc, 10, 20, nullptr);
    EXPECT_TRUE(PatBlt(dc, 10, 20, 30, 40, BLACKNESS));  // device (100, 200)
    // -1 means the most recently saved state, which brings both origins back to zero.
    ASSERT_TRUE(RestoreDC(dc, -1));
    EXPECT_TRUE(PatBlt(dc, 400, 600, 5, 5, BLACKNESS));  // unshifted again
  });
  // One box around both blots: its left and top come from the shifted one, its right and bottom
  // from the 5 x 5 one at (400, 600), which ends at 404 and 604.
  Box ink = ink_box(600, 1000, [&](int x, int y) { return drv.pixel(x, y) == 1; });
  EXPECT_EQ(ink.left, 100);
  EXPECT_EQ(ink.top, 200);
  EXPECT_EQ(ink.right, 404);
  EXPECT_EQ(ink.bottom, 604);
  // The 30 x 40 blot's last pixel is (100 + 29, 200 + 39); the next one diagonally must be blank,
  // which fixes its size as well.
  EXPECT_EQ(drv.pixel(129, 239), 1);
  EXPECT_EQ(drv.pixel(130, 240), 0);
  DeleteDC(dc);
}

}  // namespace

namespace {

// The ink of one drawing, as rows of bytes, to compare two drawings.
template <class Draw>
std::vector<bool> drawn(Draw draw) {
  // A fresh canvas and the same font for each call, so two results can differ only through what
  // draw did. Pixel (x, y) is element y * kSide + x.
  Canvas c;
  HFONT f = make_font(u"DejaVu Sans", -16);
  HGDIOBJ was = SelectObject(c.dc, f);
  draw(c.dc);
  std::vector<bool> ink;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) ink.push_back(c.ink(x, y));
  SelectObject(c.dc, was);
  DeleteObject(f);
  return ink;
}

// Uses drawn() just to get a DC with the same font selected; the returned ink is ignored and the
// width comes out through the capture.
LONG extent(const std::u16string& s) {
  LONG w = 0;
  drawn([&](HDC dc) {
    SIZE size{};
    GetTextExtentPoint32W(dc, s.c_str(), int(s.size()), &size);
    w = size.cx;
  });
  return w;
}

TEST(Text, EndEllipsisCutsWhatDoesNotFit) {
  // One pixel less than "Hello w..." needs costs a whole character, and the space before the dots
  // stays. The '&' is removed before measuring, so it takes no room. In a 2-pixel box the dots are
  // still drawn, cut by the box.
  const struct {
    const char* name;
    std::u16string text;
    LONG width;          // of the box
    std::u16string shows;
  } cases[] = {
      {"fits", u"Hello world", extent(u"Hello world"), u"Hello world"},
      {"cut", u"Hello world", extent(u"Hello w..."), u"Hello w..."},
      {"cut one short", u"Hello world", extent(u"Hello w...") - 1, u"Hello ..."},
      {"prefix taken first", u"&Open the file", extent(u"Open t..."), u"Open t..."},
      {"dots alone", u"Hello", 2, u"..."},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    const RECT box{10, 10, 10 + k.width, 40};
    auto ours = drawn([&](HDC dc) {
      RECT r = box;
      DrawTextW(dc, k.text.c_str(), -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS);
    });
    auto want = drawn([&](HDC dc) {
      // ETO_CLIPPED cuts at the same box as DrawTextW does without DT_NOCLIP, so even partly
      // visible dots must match pixel for pixel.
      ExtTextOutW(dc, 10, 10, ETO_CLIPPED, &box, k.shows.c_str(), UINT(k.shows.size()), nullptr);
    });
    EXPECT_EQ(ours, want);
  }
}

// The spaces share the extra pixels, the first ones taking the remainder;
// the ink after each space moves by what that space gained.
TEST(Text, JustificationWidensTheSpaces) {
  // 5 pixels over 2 spaces are dealt as 3 and 2. "a b" has one space and so moves by 3; "a b c d"
  // moves by 3 + 2 = 5, its third space getting nothing. A negative extra narrows the space.
  const struct {
    int extra, count;
    std::u16string text;
    int moved;  // of the text's last ink
    LONG grown;  // of its extent
  } cases[] = {
      {6, 2, u"a b c", 6, 6},
      {5, 2, u"a b", 3, 3},
      {5, 2, u"a b c d", 5, 5},  // the third space is past the count
      {-2, 1, u"a b", -2, -2},
      {9, 0, u"a b", 0, 0},      // count 0 ends it
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.text.begin(), k.text.end()) + " " + std::to_string(k.extra));
    // The rightmost column with ink in any row, or -1 for a blank canvas.
    auto right = [](const std::vector<bool>& ink) {
      int r = -1;
      for (size_t i = 0; i < ink.size(); ++i)
        if (ink[i]) r = std::max(r, int(i % kSide));
      return r;
    };
    LONG plain_w = 0, justified_w = 0;
    auto plain = drawn([&](HDC dc) {
      SIZE s{};
      GetTextExtentPoint32W(dc, k.text.c_str(), int(k.text.size()), &s);
      plain_w = s.cx;
      TextOutW(dc, 10, 10, k.text.c_str(), int(k.text.size()));
    });
    auto justified = drawn([&](HDC dc) {
      // The setting belongs to the DC, and drawn() makes a new one each time, so nothing carries
      // over to the next case. It is set before measuring because the extent must include the
      // extra pixels too.
      SetTextJustification(dc, k.extra, k.count);
      SIZE s{};
      GetTextExtentPoint32W(dc, k.text.c_str(), int(k.text.size()), &s);
      justified_w = s.cx;
      TextOutW(dc, 10, 10, k.text.c_str(), int(k.text.size()));
    });
    EXPECT_EQ(right(justified) - right(plain), k.moved);
    EXPECT_EQ(justified_w - plain_w, k.grown);
  }
}

}  // namespace

// The skin makes its fonts field by field; each field is kept as given and
// a face longer than the record holds is cut, never overrun.
TEST(Text, CreateFontWKeepsEveryField) {
  HFONT f = CreateFontW(-19, 3, 0, 0, FW_BOLD, TRUE, TRUE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, u"Segoe UI");
  LOGFONTW lf{};
  // GetObjectW returns the number of bytes it wrote, so this confirms that the whole record was
  // filled.
  ASSERT_EQ(GetObjectW(f, sizeof lf, &lf), static_cast<int>(sizeof lf));
  EXPECT_EQ(lf.lfHeight, -19);
  EXPECT_EQ(lf.lfWidth, 3);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_EQ(lf.lfItalic, 1);
  EXPECT_EQ(lf.lfUnderline, 1);
  EXPECT_EQ(lf.lfStrikeOut, 0);
  EXPECT_EQ(lf.lfCharSet, SHIFTJIS_CHARSET);
  EXPECT_EQ(lf.lfPitchAndFamily, FF_SWISS);
  EXPECT_EQ(std::u16string(lf.lfFaceName), u"Segoe UI");
  DeleteObject(f);
  const std::u16string longFace(40, u'x');
  f = CreateFontW(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, longFace.c_str());
  ASSERT_EQ(GetObjectW(f, sizeof lf, &lf), static_cast<int>(sizeof lf));
  // Of the 40 characters, LF_FACESIZE - 1 = 31 remain, leaving room for the terminator that this
  // string constructor relies on to find the end.
  EXPECT_EQ(std::u16string(lf.lfFaceName), longFace.substr(0, LF_FACESIZE - 1));
  DeleteObject(f);
}

// A page measures its texts on a fresh memory DC (GetDC without a window
// gives one) and draws them on 32-bit surfaces: both measure alike.
TEST(Text, AFreshMemoryDcMeasuresAsTheScreenDraws) {
  for (const std::u16string face : {u"Segoe UI", u"Meiryo"}) {
    HFONT f = CreateFontW(19, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, face.c_str());
    // Without a surface the DC keeps the bitmap it was created with; otherwise a 32-bit one is
    // selected. Its 8 x 8 size does not matter, as nothing is drawn.
    auto extent = [&](bool surface) {
      HDC dc = CreateCompatibleDC(nullptr);
      BITMAPINFO bmi{};
      bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), 8, -8, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
      void* bits = nullptr;
      HBITMAP b = surface ? CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
      HGDIOBJ oldB = b ? SelectObject(dc, b) : nullptr;
      HGDIOBJ oldF = SelectObject(dc, f);
      SIZE size{};
      // 12 is the full length: five katakana, a space and six Latin letters, so both scripts are
      // measured in one call.
      GetTextExtentPoint32W(dc, u"キャンセル Cancel", 12, &size);
      // Font and bitmap are both taken out of the DC first: the bitmap is deleted next, and the
      // font is used again by the second call and deleted after it.
      SelectObject(dc, oldF);
      if (b) {
        SelectObject(dc, oldB);
        DeleteObject(b);
      }
      DeleteDC(dc);
      return std::make_pair(size.cx, size.cy);
    };
    EXPECT_EQ(extent(false), extent(true)) << std::string(face.begin(), face.end());
    DeleteObject(f);
  }
}
