// Saved DC states and logical origins: every drawing call lands where the
// origins put it, and RestoreDC brings back what was selected and set.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/wingdi.h"

namespace {

// Each test draws through a memory DC whose bitmap bits it can read directly, so results are
// compared as pixels as well as return values. The origin tests draw one picture twice, on an
// untouched DC and on one with moved origins, and also check the point conversions by themselves.
// The state test pushes three saved states, then walks back down them, using a small pattern fill
// to show which brush and origin are in force. Canvas owns the DC and bitmap for all of them.
constexpr int kSide = 64;

// A 32-bit memory DC on a top-down DIB section, filled white.
struct Canvas {
  HDC dc = nullptr;
  HBITMAP bm = nullptr;
  HGDIOBJ old = nullptr;
  uint32_t* px = nullptr;
  explicit Canvas(int bits = 32) {
    BITMAPINFO bi{};
    // The negative height stores the top row first, which is what lets at() index by y * kSide +
    // x. Both readers also assume 32 bits per pixel, the default.
    bi.bmiHeader = BITMAPINFOHEADER{40, kSide, -kSide, 1, WORD(bits), BI_RGB, 0, 0, 0, 0, 0};
    void* p = nullptr;
    bm = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
    px = static_cast<uint32_t*>(p);
    dc = CreateCompatibleDC(nullptr);
    old = SelectObject(dc, bm);
    PatBlt(dc, 0, 0, kSide, kSide, WHITENESS);
  }
  ~Canvas() {
    // A bitmap still selected into a DC can't be deleted, so the original one goes back in first.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bm);
  }
  // The top byte of a 32-bit pixel carries no colour, so it is masked off before comparing.
  uint32_t at(int x, int y) const { return px[y * kSide + x] & 0xFFFFFF; }
  std::vector<uint32_t> pixels() const {
    std::vector<uint32_t> v(px, px + kSide * kSide);
    for (auto& p : v) p &= 0xFFFFFF;
    return v;
  }
};

// The drawing calls of a page, each at a logical position.
using Draw = std::function<void(HDC dc, int x, int y)>;

TEST(DcOrigins, EveryDrawingCallLandsWhereTheOriginsPutIt) {
  // A small source: a 4 x 4 DC with a black pixel at (1, 2).
  Canvas src;
  // Right and bottom edges are exclusive, so this covers the single pixel (1, 2). The blits below
  // read only the top-left 4 x 4 of src.
  RECT dot{1, 2, 2, 3};
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  FillRect(src.dc, &dot, black);
  BITMAPINFO dib{};
  dib.bmiHeader = BITMAPINFOHEADER{40, 3, -2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  const uint32_t dib_bits[6] = {0, 0xFFFFFF, 0xFF0000, 0x00FF00, 0, 0x0000FF};
  HBITMAP mask = CreateBitmap(8, 8, 1, 1, nullptr);
  HBITMAP color = CreateBitmap(8, 8, 1, 32, nullptr);
  ICONINFO ii{TRUE, 0, 0, mask, color};
  HICON icon = CreateIconIndirect(&ii);
  ASSERT_NE(icon, nullptr);
  LOGFONTW lf{};
  lf.lfHeight = -14;
  HFONT font = CreateFontIndirectW(&lf);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(200, 0, 0));
  struct Case {
    const char* name;
    Draw draw;
  };
  // The lambdas capture the brush, pen, font, icon and source by reference, so these must outlive
  // the loop.
  const std::vector<Case> cases = {
      {"PatBlt", [](HDC dc, int x, int y) { PatBlt(dc, x, y, 9, 5, BLACKNESS); }},
      {"FillRect", [&](HDC dc, int x, int y) { RECT r{x, y, x + 7, y + 3}; FillRect(dc, &r, black); }},
      {"BitBlt", [&](HDC dc, int x, int y) { BitBlt(dc, x, y, 4, 4, src.dc, 0, 0, SRCCOPY); }},
      {"StretchBlt", [&](HDC dc, int x, int y) { StretchBlt(dc, x, y, 8, 8, src.dc, 0, 0, 4, 4, SRCCOPY); }},
      {"StretchDIBits",
       [&](HDC dc, int x, int y) { StretchDIBits(dc, x, y, 3, 2, 0, 0, 3, 2, dib_bits, &dib, DIB_RGB_COLORS, SRCCOPY); }},
      {"Rectangle", [&](HDC dc, int x, int y) { SelectObject(dc, pen); Rectangle(dc, x, y, x + 10, y + 6); }},
      {"Ellipse", [&](HDC dc, int x, int y) { SelectObject(dc, pen); Ellipse(dc, x, y, x + 12, y + 9); }},
      {"Polygon",
       [&](HDC dc, int x, int y) {
         POINT p[3] = {{x, y}, {x + 9, y + 2}, {x + 3, y + 8}};
         Polygon(dc, p, 3);
       }},
      {"MoveToEx and LineTo", [&](HDC dc, int x, int y) { MoveToEx(dc, x, y, nullptr); LineTo(dc, x + 11, y + 5); }},
      {"TextOutW", [&](HDC dc, int x, int y) { SelectObject(dc, font); TextOutW(dc, x, y, u"Hg", 2); }},
      {"DrawTextW",
       [&](HDC dc, int x, int y) {
         SelectObject(dc, font);
         RECT r{x, y, x + 30, y + 20};
         DrawTextW(dc, u"ab", 2, &r, DT_SINGLELINE | DT_CENTER);
       }},
      {"DrawIconEx", [&](HDC dc, int x, int y) { DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Device (20, 30) is logical (20 - 4, 30 - 7) once the origins shift by (4, 7).
    Canvas plain, shifted;
    c.draw(plain.dc, 20, 30);
    // Starts at -1 so that a zero afterwards proves the call wrote the previous origin.
    POINT was{-1, -1};
    ASSERT_TRUE(SetViewportOrgEx(shifted.dc, 7, 5, &was));
    EXPECT_EQ(was.x, 0);
    ASSERT_TRUE(SetWindowOrgEx(shifted.dc, 3, -2, nullptr));
    c.draw(shifted.dc, 16, 23);
    // Without this check, a call that paints nothing on either canvas would pass the comparison
    // below.
    EXPECT_NE(plain.pixels(), Canvas().pixels()) << "the call drew nothing";
    EXPECT_EQ(shifted.pixels(), plain.pixels());
  }
  DeleteObject(reinterpret_cast<HGDIOBJ>(icon));  // DestroyIcon of the window layer does the same
  DeleteObject(mask);
  DeleteObject(color);
  DeleteObject(font);
  DeleteObject(pen);
}

// Device = logical - window origin + viewport origin: x 0 - 1 + 10 = 9, y -5 - 2 + 20 = 13. DPtoLP
// reverses it in place: 13 - 20 + 2 = -5.
TEST(DcOrigins, LogicalAndDevicePointsConvertBothWays) {
  Canvas c;
  SetViewportOrgEx(c.dc, 10, 20, nullptr);
  SetWindowOrgEx(c.dc, 1, 2, nullptr);
  POINT p[2] = {{0, 0}, {5, -5}};
  ASSERT_TRUE(LPtoDP(c.dc, p, 2));
  EXPECT_EQ(p[0].x, 9);
  EXPECT_EQ(p[0].y, 18);
  EXPECT_EQ(p[1].y, 13);
  ASSERT_TRUE(DPtoLP(c.dc, p, 2));
  EXPECT_EQ(p[1].x, 5);
  EXPECT_EQ(p[1].y, -5);
  EXPECT_EQ(SetMapMode(c.dc, MM_TEXT), MM_TEXT);
  EXPECT_EQ(SetMapMode(c.dc, 8), 0) << "only MM_TEXT is kept";
}

TEST(SaveDc, RestoreBringsBackWhatWasSelectedAndSet) {
  Canvas c;
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  SelectObject(c.dc, red);
  const int first = SaveDC(c.dc);  // red brush, origin (0, 0)
  EXPECT_EQ(first, 1);
  SelectObject(c.dc, blue);
  SetViewportOrgEx(c.dc, 30, 0, nullptr);
  SetTextColor(c.dc, RGB(1, 2, 3));
  EXPECT_EQ(SaveDC(c.dc), 2);  // blue, origin (30, 0)
  SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
  SetViewportOrgEx(c.dc, 0, 40, nullptr);
  EXPECT_EQ(SaveDC(c.dc), 3);
  // Black is the current brush by now, so only level 2 still refers to blue.
  EXPECT_FALSE(DeleteObject(blue)) << "a saved state still holds it";

  struct Step {
    int level;  // RestoreDC's argument
    bool ok;
    // Written as 0xRRGGBB, the order of the stored pixels; a COLORREF keeps red in the low byte
    // instead.
    uint32_t color;  // what PatBlt(0, 0) then paints, and where
    int x, y;
  };
  const Step steps[] = {
      {4, false, 0, 0, 0},            // no such level
      {0, false, 0, 0, 0},            // nor this
      {-1, true, 0x000000, 0, 40},    // the latest: black at (0, 40)
      {2, true, 0x0000FF, 30, 0},     // level 2: blue at (30, 0); level 3 is gone
      {-2, false, 0, 0, 0},           // only one left
      {-1, true, 0xFF0000, 0, 0},     // level 1: red at the origin
      {-1, false, 0, 0, 0},           // none left
  };
  // The steps share one stack, so their order matters: a successful restore drops its level and
  // those above it, while a failed one must leave the stack intact for the next step.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.level);
    EXPECT_EQ(RestoreDC(c.dc, s.level), s.ok ? TRUE : FALSE);
    if (!s.ok) continue;
    // Always filled at logical (0, 0), so the restored viewport origin alone decides which device
    // pixel changes.
    PatBlt(c.dc, 0, 0, 2, 2, PATCOPY);
    EXPECT_EQ(c.at(s.x, s.y), s.color);
  }
  // SetTextColor returns the previous colour, which is how the restored value is read. Level 1 was
  // saved before the colour was changed, so it holds the default black.
  COLORREF text = SetTextColor(c.dc, 0);
  EXPECT_EQ(text, 0u) << "the text colour came back with level 1";
  // Restoring level 1 selected red again, so another brush must replace it before red can be
  // deleted.
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
  EXPECT_TRUE(DeleteObject(blue));
  EXPECT_TRUE(DeleteObject(red));
}

}  // namespace
