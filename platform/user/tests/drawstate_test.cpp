// DrawStateW: a disabled image is its shape in the shadow colour with the
// highlight one pixel down and right; a plain one is drawn as it is.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/winuser.h"

namespace {

// Both tests draw through DrawStateW into an in-memory Canvas and compare pixels with computed
// colours, so no stored picture is needed. The text test takes its expected shape from DrawTextW
// on a second Canvas, comparable because both share size and font.
constexpr int kW = 80, kH = 30;

struct Canvas {
  HDC dc = nullptr;
  HBITMAP bm = nullptr;
  uint32_t* px = nullptr;
  HFONT font = nullptr;
  explicit Canvas(COLORREF fill) {
    BITMAPINFO bmi{};
    // The negative height stores the top row first, so at() can index y * kW + x directly.
    bmi.bmiHeader = BITMAPINFOHEADER{40, kW, -kH, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* p = nullptr;
    bm = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &p, nullptr, 0);
    px = static_cast<uint32_t*>(p);
    dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, bm);
    HBRUSH b = CreateSolidBrush(fill);
    RECT all{0, 0, kW, kH};
    FillRect(dc, &all, b);
    DeleteObject(b);
    LOGFONTW lf{};
    lf.lfHeight = -14;
    std::memcpy(lf.lfFaceName, u"DejaVu Sans", sizeof u"DejaVu Sans");
    font = CreateFontIndirectW(&lf);
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
  }
  // The DC goes first, because a bitmap or font still selected into one can't be deleted properly.
  ~Canvas() {
    DeleteDC(dc);
    DeleteObject(bm);
    DeleteObject(font);
  }
  COLORREF at(int x, int y) const {
    const uint32_t v = px[y * kW + x];
    // The DIB holds 0x00RRGGBB but COLORREF is 0x00BBGGRR: 0x112233 comes back as 0x332211.
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }
};

TEST(DrawState, DisabledTextIsEmbossedInTheButtonColours) {
  const std::u16string text = u"&Next >";
  // The shape: where the same text drawn black on white is not white.
  Canvas shape(RGB(255, 255, 255));
  // The origin must match the 5, 5 given to DrawStateW below.
  RECT box{5, 5, kW, kH};
  SetTextColor(shape.dc, RGB(0, 0, 0));
  DrawTextW(shape.dc, text.c_str(), -1, &box, DT_SINGLELINE | DT_NOCLIP);

  Canvas c(GetSysColor(COLOR_BTNFACE));
  ASSERT_TRUE(DrawStateW(c.dc, nullptr, nullptr, LPARAM(text.c_str()), 0, 5, 5, 0, 0, DST_PREFIXTEXT | DSS_DISABLED));
  int inked = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const bool in = shape.at(x, y) != RGB(255, 255, 255);
      const bool below = x > 0 && y > 0 && shape.at(x - 1, y - 1) != RGB(255, 255, 255);
      // The shape wins where both overlap: ink at (10, 8) makes (11, 9) highlight only if (11, 9)
      // has no ink itself.
      const COLORREF want = in ? GetSysColor(COLOR_BTNSHADOW)
                            : below ? GetSysColor(COLOR_BTNHIGHLIGHT)
                                    : GetSysColor(COLOR_BTNFACE);
      inked += in;
      ASSERT_EQ(c.at(x, y), want) << x << "," << y;
    }
  // Without this, two blank canvases would pass.
  EXPECT_GT(inked, 40);
}

TEST(DrawState, PlainBitmapIsCopiedAtItsOwnSize) {
  HBITMAP bm = CreateBitmap(3, 2, 1, 32, nullptr);
  HDC src = CreateCompatibleDC(nullptr);
  SelectObject(src, bm);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) SetPixelV(src, x, y, RGB(10 * x, 20 * y, 99));
  // Frees the bitmap for DrawStateW, since it can be selected into only one DC at a time.
  DeleteDC(src);
  Canvas c(RGB(255, 255, 255));
  ASSERT_TRUE(DrawStateW(c.dc, nullptr, nullptr, LPARAM(bm), 0, 4, 6, 0, 0, DST_BITMAP));
  for (int y = 4; y < 10; ++y)
    for (int x = 2; x < 9; ++x) {
      // The 3 x 2 image covers x 4 to 6 and y 6 to 7; the loops add a two-pixel margin to catch
      // spill.
      const bool inside = x >= 4 && x < 7 && y >= 6 && y < 8;
      EXPECT_EQ(c.at(x, y), inside ? RGB(10 * (x - 4), 20 * (y - 6), 99) : RGB(255, 255, 255)) << x << "," << y;
    }
  EXPECT_FALSE(DrawStateW(c.dc, nullptr, nullptr, LPARAM(bm), 0, 0, 0, 0, 0, 9));  // no such type
  DeleteObject(bm);
}

}  // namespace
