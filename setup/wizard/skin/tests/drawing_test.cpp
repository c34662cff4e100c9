// Drawing support: the draw manager's pixels, the memory DC, the selectors,
// the default font and the text helpers.
#include <gtest/gtest.h>

#include <vector>

#include "uxdc.h"
#include "uxdrawmanager.h"
#include "uxselect.h"
#include "platform/winwow64.h"
#include "uxskin.h"

namespace {

using UXStyle::CUXDrawManager;

// A memory DC over a white 32-bit bitmap.
struct Canvas {
  // The bitmap must be taken out of the DC before it can be deleted, so the one it replaced is
  // kept in `old` until the destructor.
  HDC dc;
  HBITMAP bm;
  HGDIOBJ old;
  Canvas(int w, int h, COLORREF fill = 0xFFFFFF) {
    dc = CreateCompatibleDC(nullptr);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    // A negative height stores the rows from the top down.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bm = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    old = SelectObject(dc, bm);
    RECT r{0, 0, w, h};
    HBRUSH b = CreateSolidBrush(fill);
    FillRect(dc, &r, b);
    DeleteObject(b);
  }
  ~Canvas() {
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
  }
  COLORREF at(int x, int y) const { return GetPixel(dc, x, y); }
};

TEST(DrawManager, MixColorsTruncatesEachChannel) {
  CUXDrawManager dm;
  // 255 * 0.5 is 127.5 and becomes 127; 101 * 0.5 is 50.5 and becomes 50. Rounding to the nearest
  // would give 128 and 51.
  EXPECT_EQ(dm.MixColors(RGB(255, 0, 101), 0.5, RGB(0, 255, 0), 0.5), RGB(127, 127, 50));
  EXPECT_EQ(dm.MixColors(RGB(10, 20, 30), 1.0, RGB(200, 200, 200), 0.0), RGB(10, 20, 30));
}

TEST(DrawManager, GradientHas64BandsOfTruncatedColours) {
  CUXDrawManager dm;
  Canvas c(128, 4);
  dm.DrawGradient(c.dc, RECT{0, 0, 128, 4}, RGB(0, 0, 0), RGB(255, 128, 64), TRUE);
  for (int k : {0, 1, 31, 63}) {
    // Each band is 128 / 64 = 2 pixels wide. Band 63 has a red of 255 * 63 / 64 = 251, so the end
    // colour itself is never reached.
    const COLORREF want = RGB(255 * k / 64, 128 * k / 64, 64 * k / 64);
    EXPECT_EQ(c.at(2 * k, 1), want) << "band " << k;
    EXPECT_EQ(c.at(2 * k + 1, 3), want) << "band " << k;
  }
  // Narrower than 64 pixels: empty bands are skipped, the last colour lands at the end.
  Canvas v(2, 10);
  dm.DrawGradient(v.dc, RECT{0, 0, 2, 10}, RGB(0, 0, 0), RGB(64, 64, 64), FALSE);
  EXPECT_EQ(v.at(0, 0), RGB(6, 6, 6));  // bands 0 to 5 are empty; 6 is the first row
  // Band 63 starts at 10 * 63 / 64 = 9, which is the last row, and its colour is 64 * 63 / 64 =
  // 63.
  EXPECT_EQ(v.at(0, 9), RGB(63, 63, 63));
}

TEST(DrawManager, FillGradientTypes) {
  const COLORREF c1 = RGB(0, 0, 0), c2 = RGB(128, 128, 128), c3 = RGB(255, 255, 255);
  // Repeats the expected mixing in whole numbers: the start colour weighs 64 - k parts and the end
  // colour k parts of 64.
  auto band_colour = [](COLORREF s, COLORREF e, int k) {
    auto ch = [&](int sh) { return static_cast<BYTE>((((s >> sh) & 0xFF) * (64 - k) + ((e >> sh) & 0xFF) * k) / 64); };
    return RGB(ch(0), ch(8), ch(16));
  };
  // Types 1 and 2 run from c1 to c3 across and down; 3 and 4 go to c3 in the middle and back to
  // c1; 5 and 6 pass through c2 in the middle; 9 gives plain c1. The halved types have 64 pixels
  // to each half, so one band is one pixel.
  struct Case {
    int type;
    POINT p;  // in a 128 x 128 area
    COLORREF want;
  } cases[] = {
      {1, {0, 5}, c1},   {1, {127, 5}, band_colour(c1, c3, 63)}, {2, {5, 127}, band_colour(c1, c3, 63)},
      {3, {0, 5}, c1},   {3, {63, 5}, band_colour(c1, c3, 63)},  {3, {64, 5}, c3},
      {3, {127, 5}, band_colour(c3, c1, 63)},                    {4, {5, 64}, c3},
      {4, {5, 63}, band_colour(c1, c3, 63)},                     {5, {64, 5}, c2},
      {5, {127, 5}, band_colour(c2, c3, 63)},                    {6, {5, 64}, c2},
      {6, {5, 0}, c1},   {9, {100, 100}, c1},
  };
  CUXDrawManager dm;
  for (const Case& k : cases) {
    // The canvas starts in a colour that no case expects, so an area left unpainted cannot pass.
    Canvas c(128, 128, RGB(1, 2, 3));
    dm.FillGradient(c.dc, k.type, RECT{0, 0, 128, 128}, c1, c2, c3);
    EXPECT_EQ(c.at(k.p.x, k.p.y), k.want) << "type " << k.type << " at " << k.p.x << "," << k.p.y;
  }
}

TEST(DrawManager, DoubleLineLiesTwoWidthsBelow) {
  CUXDrawManager dm;
  Canvas c(40, 20);
  dm.DrawLine(c.dc, 2, 5, 30, 5, RGB(255, 0, 0), 6, 1);
  // With width 1 the second line lies at 5 + 2 * 1 = 7, and row 6 between them stays white.
  EXPECT_EQ(c.at(10, 5), RGB(255, 0, 0));
  EXPECT_EQ(c.at(10, 6), RGB(255, 255, 255));
  EXPECT_EQ(c.at(10, 7), RGB(255, 0, 0));
  Canvas none(40, 20);
  // A style of 0 or a width of 0 draws nothing.
  dm.DrawLine(none.dc, 2, 5, 30, 5, RGB(255, 0, 0), 0, 1);
  dm.DrawLine(none.dc, 2, 5, 30, 5, RGB(255, 0, 0), 1, 0);
  EXPECT_EQ(none.at(10, 5), RGB(255, 255, 255));
}

TEST(DrawManager, AlphaBlitZeroKeepsAndHundredCopies) {
  CUXDrawManager dm;
  Canvas src(8, 8, RGB(200, 100, 0));
  for (int percent : {0, 50, 100}) {
    Canvas dst(8, 8, RGB(0, 0, 100));
    dm.AlphaBlit(dst.dc, 2, 2, 4, 4, src.dc, 0, 0, percent);
    // At 50 percent each channel is the mean of both: (200 + 0) / 2 = 100, (100 + 0) / 2 = 50 and
    // (0 + 100) / 2 = 50. The pixel at 1,1 lies outside the target area and must keep its colour.
    const COLORREF want = percent == 0 ? RGB(0, 0, 100) : percent == 100 ? RGB(200, 100, 0) : RGB(100, 50, 50);
    EXPECT_EQ(dst.at(3, 3), want) << percent;
    EXPECT_EQ(dst.at(1, 1), RGB(0, 0, 100)) << percent;
  }
}

TEST(DrawManager, BitmapSizeAndTiles) {
  CUXDrawManager dm;
  Canvas tile(3, 2, RGB(9, 9, 9));
  // One red pixel in the corner marks where each tile begins.
  SetPixelV(tile.dc, 0, 0, RGB(255, 0, 0));
  EXPECT_EQ(dm.GetBitmapSize(tile.bm).cx, 3);
  EXPECT_EQ(dm.GetBitmapSize(tile.bm).cy, 2);
  EXPECT_EQ(dm.GetBitmapSize(nullptr).cx, 0);
  Canvas c(10, 10, RGB(255, 255, 255));
  // The area covers columns 1 to 7 and rows 1 to 5, so tiles begin at columns 1, 4 and 7 and at
  // rows 1, 3 and 5. The last one is cut to a single pixel.
  dm.TileBitmap(c.dc, 1, 1, 7, 5, tile.dc, 0, 0, 3, 2);
  EXPECT_EQ(c.at(1, 1), RGB(255, 0, 0));
  EXPECT_EQ(c.at(4, 3), RGB(255, 0, 0));
  EXPECT_EQ(c.at(7, 5), RGB(255, 0, 0));  // the last, cut tile
  EXPECT_EQ(c.at(8, 1), RGB(255, 255, 255));
  EXPECT_EQ(c.at(1, 6), RGB(255, 255, 255));
}

TEST(TextHelpers, SplitDigitsAndDates) {
  struct Split {
    const char16_t* text;
    std::vector<CString> pieces;
  } splits[] = {
      {u"a;b;c", {u"a", u"b", u"c"}},
      {u"a;b;", {u"a", u"b"}},
      {u"a;;b", {u"a", u";b"}},  // a separator at the start ends the split
      {u";a", {u";a"}},
      {u"", {}},
  };
  for (const Split& s : splits) {
    // The list starts with an old entry, which the split has to remove even when the text is
    // empty.
    std::vector<CString> out{u"stale"};
    UXStyle::SplitString(s.text, u";", out);
    EXPECT_EQ(out, s.pieces) << std::u16string(s.text).size();
  }
  // An empty text passes as all digits. A date needs two digits, two digits and four digits with
  // slashes between them, so 1/1/2024 is refused.
  struct Check {
    const char16_t* text;
    BOOL digits, date;
  } checks[] = {
      {u"", TRUE, FALSE},           {u"0123", TRUE, FALSE},       {u"12a", FALSE, FALSE},
      {u"31/12/2024", FALSE, TRUE}, {u"31-12-2024", FALSE, FALSE}, {u"1/1/2024", FALSE, FALSE},
      {u"31/12/20245", FALSE, FALSE},
  };
  for (const Check& c : checks) {
    EXPECT_EQ(UXStyle::IsAllDigits(c.text), c.digits) << CString(c.text).GetLength();
    EXPECT_EQ(UXStyle::IsDateText(c.text), c.date) << CString(c.text).GetLength();
  }
}

TEST(SkinSettings, DefaultFaceFollowsTheUILanguage) {
  LOGFONTW lf{};
  UXStyle::GetDefaultLogFont(&lf);
  EXPECT_EQ(std::u16string(lf.lfFaceName), u"Segoe UI");
  UXStyle::SetUILanguage(1041);
  UXStyle::GetDefaultLogFont(&lf);
  EXPECT_EQ(std::u16string(lf.lfFaceName), u"Meiryo");
  EXPECT_EQ(lf.lfHeight, -12);  // the message font's height is kept
  // The language is shared by the whole process; left as it was, later tests would get the other
  // face.
  UXStyle::SetUILanguage(1033);
}

TEST(SkinSettings, MissingFontResourcesGiveSixNullHandles) {
  UXStyle::SkinSettings* s = UXStyle::GetSkinSettings();
  EXPECT_EQ(s, UXStyle::GetSkinSettings());
  UXStyle::LoadResourceFonts(s);
  // The list keeps a place for each of the six fonts even when none was found, so the size is
  // checked before the handles.
  ASSERT_EQ(s->m_nFonts, 6);
  for (HANDLE h : s->m_fonts) EXPECT_EQ(h, nullptr);
  UXStyle::RemoveResourceFonts(s);
  // Removing has to cope with the null handles and leave the list empty.
  EXPECT_TRUE(s->m_fonts.empty());
  EXPECT_EQ(UXStyle::LoadBinaryCursor(2027), nullptr);
  EXPECT_FALSE(UXStyle::AreKeyboardCuesOn());
  BOOL wow = FALSE;
  IsWow64Process(GetCurrentProcess(), &wow);
  EXPECT_EQ(IsWow64(), wow);
}

TEST(MemoryDC, DrawsOffScreenUntilItEndsAndAPrinterDCDirectly) {
  Canvas target(20, 20, RGB(255, 255, 255));
  CDC* dc = CDC::FromHandle(target.dc);
  {
    RECT r{5, 5, 15, 15};
    CUXDC mem(dc, &r);
    mem.FillSolidRect(&r, RGB(0, 0, 255));
    // The memory DC takes the target's own coordinates, yet the target must not change until the
    // DC goes out of scope and copies its area back.
    EXPECT_EQ(target.at(7, 7), RGB(255, 255, 255));
  }
  EXPECT_EQ(target.at(7, 7), RGB(0, 0, 255));
  EXPECT_EQ(target.at(4, 4), RGB(255, 255, 255));
  // Copy-first brings the current pixels in, so untouched ones come back unchanged.
  {
    RECT r{0, 0, 20, 20};
    CUXDC mem(dc, &r, TRUE);
    // Only this corner is painted; the rest would come back wrong if the buffer had not started as
    // a copy.
    RECT part{0, 0, 2, 2};
    mem.FillSolidRect(&part, RGB(0, 255, 0));
  }
  EXPECT_EQ(target.at(7, 7), RGB(0, 0, 255));
  EXPECT_EQ(target.at(1, 1), RGB(0, 255, 0));
  dc->m_bPrinting = TRUE;
  {
    CUXDC direct(dc);
    RECT r{0, 0, 3, 3};
    direct.FillSolidRect(&r, RGB(255, 0, 0));
    // Read while the DC is still alive: for a printer it draws straight through, without waiting
    // for its end.
    EXPECT_EQ(target.at(1, 1), RGB(255, 0, 0));
  }
  EXPECT_EQ(target.at(1, 1), RGB(255, 0, 0));
  dc->m_bPrinting = FALSE;
}

TEST(Selectors, RestoreWhatTheyChanged) {
  Canvas c(4, 4);
  CDC* dc = CDC::FromHandle(c.dc);
  // Known values are set first, so that restoring them can be told from leaving the defaults.
  SetTextColor(c.dc, RGB(1, 2, 3));
  SetBkMode(c.dc, OPAQUE);
  HGDIOBJ inside = nullptr;
  {
    UXStyle::CUXSelTextColor t(dc, RGB(9, 9, 9));
    UXStyle::CUXSelBkMode b(dc, TRANSPARENT);
    // SetTextColor returns the former colour, so setting the expected value reads the current one
    // without changing it; SetBkMode works the same way.
    EXPECT_EQ(SetTextColor(c.dc, RGB(9, 9, 9)), RGB(9, 9, 9));
    EXPECT_EQ(SetBkMode(c.dc, TRANSPARENT), TRANSPARENT);
    LOGFONTW lf{};
    UXStyle::GetDefaultLogFont(&lf);
    UXStyle::CUXSelFont f(dc, &lf);
    inside = GetCurrentObject(c.dc, OBJ_FONT);
    EXPECT_NE(inside, nullptr);
  }
  EXPECT_EQ(SetTextColor(c.dc, RGB(1, 2, 3)), RGB(1, 2, 3));
  EXPECT_EQ(SetBkMode(c.dc, OPAQUE), OPAQUE);
  // The selector has put another font back, so its own is no longer the current one.
  EXPECT_NE(GetCurrentObject(c.dc, OBJ_FONT), inside);
}

}  // namespace
