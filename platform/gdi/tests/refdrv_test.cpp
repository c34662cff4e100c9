// DC calls drawn by the reference driver into a 1-bit page: what the
// engine's halftone stretch, path fallbacks and text hand over, pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "gdi_test_util.h"

using namespace gditest;

namespace {

// Draws through GDI onto a 600 by 1000 page of 1-bit pixels and counts the ink that is left. Every
// test configures the driver with drv.set before it calls make_dc, draws inside one_page, and
// reads pixels only after one_page has returned. Shapes are placed across rows 256 and 512 in many
// tests, so the bands have to join without lost or shifted rows. The mask holds blit, stretch,
// text and copy hooks but none for paths or strokes, so wide lines and path fills must be broken
// down before the driver sees them.
constexpr ULONG kRefHooks = HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_TEXTOUT | HOOK_COPYBITS;

class RefDrv : public ::testing::Test {
 protected:
  Driver drv{"pel_refdrv.so"};
  void SetUp() override { ASSERT_TRUE(drv.ok()); }
  // Counts pixels equal to 1 in a half-open box: x1 and y1 are excluded, so a box's full count is
  // (x1 - x0) * (y1 - y0), and an empty box gives 0.
  int ink(LONG x0, LONG y0, LONG x1, LONG y1) {
    int n = 0;
    for (LONG y = y0; y < y1; ++y)
      for (LONG x = x0; x < x1; ++x) n += drv.pixel(x, y) == 1;
    return n;
  }
};

TEST_F(RefDrv, HalftoneRampKeepsInkPerColumn) {
  // The result must not depend on the banding: the 512 rows of the ramp are a multiple of 256 but
  // not of 200, where the last band holding ink is only partly covered.
  for (LONG band : {0, 256, 200}) {
    drv.set(600, 1000, band, 0x40002410, kRefHooks);
    HDC dc = make_dc();
    ASSERT_NE(dc, nullptr);
    const int w = 512, h = 512;
    BITMAPINFOHEADER bih{40, w, 1, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    // No padding is needed, since 512 * 3 = 1536 bytes is already a multiple of four.
    std::vector<BYTE> row(w * 3);
    // Equal channels make a gray ramp whose ends are exact: x = 0 gives 0, x = 256 gives 127 and x
    // = 511 gives 255.
    for (int x = 0; x < w; ++x) row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = BYTE(x * 255 / (w - 1));
    one_page(dc, [&] {
      SetStretchBltMode(dc, STRETCH_HALFTONE);
      // One source row is stretched over 512 rows; the expected 1 is the number of source scan
      // lines, not of rows drawn.
      EXPECT_EQ(StretchDIBits(dc, 0, 0, w, h, 0, 0, w, 1, row.data(),
                              reinterpret_cast<BITMAPINFO*>(&bih), DIB_RGB_COLORS, SRCCOPY),
                1);
    });
    double worst = 0;
    for (int x = 0; x < w; ++x) {
      int n = ink(x, 0, x + 1, h);
      // Ink is the complement of brightness: level 0 wants a full column, level 127 wants about
      // 0.502, or 257 of 512 pixels.
      double want = 1.0 - double(row[3 * x]) / 255.0;
      worst = std::max(worst, std::fabs(double(n) / h - want));
    }
    // The worst column may be off by 2 percent, which is 10 pixels of 512.
    EXPECT_LE(worst, 0.02) << "band " << band;
    EXPECT_EQ(ink(0, h, 600, 1000), 0);
    DeleteDC(dc);
  }
}

TEST_F(RefDrv, StretchesMirrorAndSplitAcrossBands) {
  // Source: black | white. Mirrored sources and targets swap the halves.
  struct Case {
    // A negative extent runs leftwards from its start: dx 100 with dw -100 still covers columns 0
    // to 99, and sx 2 with sw -2 reads pixel 1 and then pixel 0. One flip swaps the halves; two
    // cancel out.
    int dx, dw, sx, sw;
    bool black_left;
  } cases[] = {{0, 100, 0, 2, true}, {100, -100, 0, 2, false}, {0, 100, 2, -2, false},
               {100, -100, 2, -2, true}};
  BITMAPINFOHEADER bih{40, 2, 1, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  // Two 3-byte pixels, black then white, and two bytes that pad the row to a multiple of four.
  const BYTE row[8] = {0, 0, 0, 255, 255, 255, 0, 0};
  for (const Case& c : cases) {
    drv.set(600, 1000, 256, 0x40002410, kRefHooks);
    HDC dc = make_dc();
    ASSERT_NE(dc, nullptr);
    one_page(dc, [&] {
      // Rows 100 to 699 cross the band edges at 256 and 512, so a mirrored stretch must keep its
      // direction in three bands.
      StretchDIBits(dc, c.dx, 100, c.dw, 600, c.sx, 0, c.sw, 1, row,
                    reinterpret_cast<BITMAPINFO*>(&bih), DIB_RGB_COLORS, SRCCOPY);
    });
    int left = ink(0, 100, 50, 700), right = ink(50, 100, 100, 700);
    EXPECT_EQ(left, c.black_left ? 50 * 600 : 0) << c.dx << " " << c.sx;
    EXPECT_EQ(right, c.black_left ? 0 : 50 * 600) << c.dx << " " << c.sx;
    DeleteDC(dc);
  }
}

struct ShapeCase {
  // Selects the drawing branch in the test and labels its failures; a name other than rect, wide
  // or path falls through to the PatBlt branch.
  const char* name;
  // Where this box equals the one below, the shape must match to the pixel. The wide line leaves a
  // small margin between the two, where either result passes.
  RECTL inked;       // must be all ink
  RECTL around;      // outside it no ink
};

TEST_F(RefDrv, EngineFillsAndStrokesLandOnTheirPixels) {
  const ShapeCase cases[] = {
      {"rect", {10, 10, 49, 29}, {10, 10, 49, 29}},
      {"wide", {300, 296, 400, 304}, {299, 294, 401, 306}},
      {"path", {100, 500, 200, 600}, {100, 500, 200, 600}},
      {"bands", {0, 250, 600, 262}, {0, 250, 600, 262}},
  };
  for (const ShapeCase& c : cases) {
    drv.set(600, 1000, 256, 0x40002410, kRefHooks);
    HDC dc = make_dc();
    ASSERT_NE(dc, nullptr);
    std::string name = c.name;
    one_page(dc, [&] {
      SelectObject(dc, GetStockObject(NULL_PEN));
      SelectObject(dc, GetStockObject(BLACK_BRUSH));
      if (name == "rect") {
        // With a null pen the fill stops one pixel short at the right and bottom, so columns 10 to
        // 48 and rows 10 to 28 are inked.
        Rectangle(dc, 10, 10, 50, 30);
      } else if (name == "wide") {
        LOGBRUSH lb{BS_SOLID, 0, 0};
        HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT, 10, &lb, 0, nullptr);
        SelectObject(dc, pen);
        MoveToEx(dc, 300, 300, nullptr);
        LineTo(dc, 400, 300);
        // A pen has to leave the DC before it is deleted, so a stock pen takes its place first.
        SelectObject(dc, GetStockObject(NULL_PEN));
        DeleteObject(pen);
      } else if (name == "path") {
        BeginPath(dc);
        MoveToEx(dc, 100, 500, nullptr);
        LineTo(dc, 200, 500);
        LineTo(dc, 200, 600);
        LineTo(dc, 100, 600);
        CloseFigure(dc);
        EndPath(dc);
        FillPath(dc);
      } else {
        // Rows 250 to 261 straddle the band edge at 256.
        PatBlt(dc, 0, 250, 600, 12, BLACKNESS);
      }
    });
    const RECTL& in = c.inked;
    EXPECT_EQ(ink(in.left, in.top, in.right, in.bottom), (in.right - in.left) * (in.bottom - in.top))
        << name;
    const RECTL& a = c.around;
    // If the whole page holds no more ink than the outer box, nothing was drawn outside it.
    EXPECT_EQ(ink(0, 0, 600, 1000), ink(a.left, a.top, a.right, a.bottom)) << name;
    DeleteDC(dc);
  }
}

struct PenCase {
  DWORD style;
  POINT probe;
  int want;  // ink at the probe
};

// The half width is 10. At the start (100,300) a flat cap stops at x = 100, while a square one
// reaches x = 90 and so covers (92,300) and (91,292). A round cap covers the first, 8 away, but
// not the second, about 12 away.
TEST_F(RefDrv, WidePensKeepTheirCapsAndJoins) {
  // A 20-wide corner: (100,300) -> (200,300) -> (200,400).
  const PenCase cases[] = {
      {PS_ENDCAP_FLAT | PS_JOIN_MITER, {95, 300}, 0},
      {PS_ENDCAP_SQUARE | PS_JOIN_MITER, {92, 300}, 1},
      {PS_ENDCAP_ROUND | PS_JOIN_MITER, {92, 300}, 1},
      {PS_ENDCAP_ROUND | PS_JOIN_MITER, {91, 292}, 0},
      {PS_ENDCAP_SQUARE | PS_JOIN_MITER, {91, 292}, 1},
      {PS_ENDCAP_FLAT | PS_JOIN_MITER, {208, 292}, 1},
      {PS_ENDCAP_FLAT | PS_JOIN_BEVEL, {208, 292}, 0},
      {PS_ENDCAP_FLAT | PS_JOIN_ROUND, {208, 292}, 0},
      {PS_ENDCAP_FLAT | PS_JOIN_ROUND, {205, 295}, 1},
  };
  // The outer corner of the join is (210,290). A miter fills up to it and covers (208,292); a
  // bevel cuts from (200,290) to (210,300) and misses it. A round join misses it too, at about
  // 11.3 from (200,300), but covers (205,295) at about 7.1.
  for (const PenCase& c : cases) {
    drv.set(600, 1000, 256, 0x40002410, kRefHooks);
    HDC dc = make_dc();
    ASSERT_NE(dc, nullptr);
    LOGBRUSH lb{BS_SOLID, 0, 0};
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | c.style, 20, &lb, 0, nullptr);
    const POINT pts[] = {{100, 300}, {200, 300}, {200, 400}};
    one_page(dc, [&] {
      SelectObject(dc, pen);
      Polyline(dc, pts, 3);
      SelectObject(dc, GetStockObject(BLACK_PEN));
    });
    EXPECT_EQ(drv.pixel(c.probe.x, c.probe.y), c.want)
        << std::hex << c.style << std::dec << " at " << c.probe.x << "," << c.probe.y;
    DeleteDC(dc);
    DeleteObject(pen);
  }
}

// A round-joined wide pen inks the pixels whose centres lie within half its
// width of the path (through pixel centres), even in the sliver inside a
// sharp corner where the two sides have not met yet.
TEST_F(RefDrv, RoundJoinedPenInksWithinHalfItsWidth) {
  drv.set(600, 1000, 256, 0x40002410, kRefHooks);
  HDC dc = make_dc();
  ASSERT_NE(dc, nullptr);
  // CreatePen gives wide solid pens round joins, so the inked area is simply all points within 3
  // of the outline.
  HPEN pen = CreatePen(PS_SOLID, 6, RGB(0, 0, 0));
  const POINT pts[] = {{100, 100}, {500, 100}, {300, 580}};  // about 45 degrees at the bottom
  one_page(dc, [&] {
    SelectObject(dc, pen);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Polygon(dc, pts, 3);
    SelectObject(dc, GetStockObject(BLACK_PEN));
  });
  auto distance = [](double x, double y, POINT a, POINT b) {
    const double ax = a.x + 0.5, ay = a.y + 0.5, dx = b.x - a.x, dy = b.y - a.y;
    double t = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy);
    // Clamping t limits the distance to the segment itself; past an end it becomes the distance to
    // that corner, which is the shape of a round join.
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(x - ax - t * dx, y - ay - t * dy);
  };
  int checked = 0, wrong = 0;
  for (LONG y = 90; y < 595; ++y)
    for (LONG x = 90; x < 515; ++x) {
      double d = 1e9;
      // The nearest of the three sides decides. Pixel (300,571) lies 9 above the bottom corner,
      // and its distance to either slanted side is 9 * 200 / 520 = 3.46, so it stays blank
      // although both sides are close.
      for (int i = 0; i < 3; ++i) d = std::min(d, distance(x + 0.5, y + 0.5, pts[i], pts[(i + 1) % 3]));
      if (std::fabs(d - 3) < 0.05) continue;  // on the outline: either way
      ++checked;
      if (drv.pixel(x, y) != (d < 3 ? 1 : 0)) ++wrong;
    }
  // Guards against a pass with nothing compared: the window has 505 * 425 = 214625 pixels, and
  // only a thin line along the outline is skipped.
  EXPECT_GT(checked, 100000);
  EXPECT_EQ(wrong, 0);
  // In the sliver above the bottom corner, the sides a pixel apart.
  EXPECT_EQ(drv.pixel(300, 571), 0);
  DeleteDC(dc);
  DeleteObject(pen);
}

TEST_F(RefDrv, DashedLinesLeaveGaps) {
  drv.set(600, 1000, 0, 0x40002410, kRefHooks);
  HDC dc = make_dc();
  ASSERT_NE(dc, nullptr);
  HPEN dash = CreatePen(PS_DASH, 1, RGB(0, 0, 0));
  one_page(dc, [&] {
    SelectObject(dc, dash);
    MoveToEx(dc, 0, 400, nullptr);
    LineTo(dc, 480, 400);
    SelectObject(dc, GetStockObject(BLACK_PEN));
  });
  // {3, 1} style units of 300 / 25 pixels: dashes of 36, gaps of 12.
  int on = ink(0, 400, 480, 401);
  // Ten periods of 48 fit into 480, giving 10 * 36 = 360 inked pixels, with one gap's length as
  // tolerance.
  EXPECT_NEAR(on, 360, 12);
  EXPECT_EQ(ink(36, 400, 48, 401), 0);
  EXPECT_EQ(ink(0, 400, 35, 401), 35);
  EXPECT_EQ(ink(0, 0, 600, 1000), on);  // one pixel wide
  DeleteDC(dc);
  DeleteObject(dash);
}

TEST_F(RefDrv, FillModesDecideTheStarsMiddle) {
  // The points visit every second corner, so the outline winds twice around the middle and once
  // around the tips. An even count leaves the middle empty in ALTERNATE, while any nonzero winding
  // fills it in WINDING.
  const POINT star[] = {{300, 100}, {360, 290}, {200, 170}, {400, 170}, {240, 290}};
  for (int mode : {ALTERNATE, WINDING}) {
    drv.set(600, 1000, 0, 0x40002410, kRefHooks);
    HDC dc = make_dc();
    ASSERT_NE(dc, nullptr);
    one_page(dc, [&] {
      SelectObject(dc, GetStockObject(NULL_PEN));
      SelectObject(dc, GetStockObject(BLACK_BRUSH));
      SetPolyFillMode(dc, mode);
      Polygon(dc, star, 5);
    });
    EXPECT_EQ(drv.pixel(300, 200), mode == WINDING ? 1 : 0) << mode;
    EXPECT_EQ(drv.pixel(300, 120), 1);
    DeleteDC(dc);
  }
}

TEST_F(RefDrv, ClipRegionsLimitDrawing) {
  drv.set(600, 1000, 256, 0x40002410, kRefHooks);
  HDC dc = make_dc();
  ASSERT_NE(dc, nullptr);
  HRGN rect = CreateRectRgn(50, 200, 150, 300);
  one_page(dc, [&] {
    SelectClipRgn(dc, rect);
    PatBlt(dc, 0, 0, 600, 1000, BLACKNESS);
    SelectClipRgn(dc, nullptr);
  });
  EXPECT_EQ(ink(0, 0, 600, 1000), 100 * 100);
  // Together with the page total this proves that the clip box is full and that the rest of the
  // page is blank.
  EXPECT_EQ(ink(50, 200, 150, 300), 100 * 100);
  DeleteDC(dc);
  DeleteObject(rect);
}

TEST_F(RefDrv, TextInkStaysInItsBox) {
  drv.set(600, 1000, 256, 0x40002410, kRefHooks);
  HDC dc = make_dc();
  ASSERT_NE(dc, nullptr);
  LOGFONTW lf{};
  lf.lfHeight = -40;
  std::u16string face = u"DejaVu Sans";
  for (size_t i = 0; i < face.size(); ++i) lf.lfFaceName[i] = face[i];
  HFONT font = CreateFontIndirectW(&lf);
  one_page(dc, [&] {
    SelectObject(dc, font);
    EXPECT_TRUE(ExtTextOutW(dc, 100, 240, 0, nullptr, u"HiH", 3, nullptr));
  });
  int inside = ink(100, 240, 200, 300);
  EXPECT_GT(inside, 200);
  // Comparing totals catches stray ink anywhere on the page without depending on the exact glyph
  // shapes.
  EXPECT_EQ(ink(0, 0, 600, 1000), inside);
  // Both bands got their part of the text.
  EXPECT_GT(ink(100, 240, 200, 256), 0);
  EXPECT_GT(ink(100, 256, 200, 300), 0);
  DeleteDC(dc);
  DeleteObject(font);
}

TEST_F(RefDrv, MemoryBitmapsOfEveryDepthCopyAndMask) {
  // The same picture (left half black) at 1, 4, 8, 16 and 24 bits.
  for (WORD bpp : {1, 4, 8, 16, 24}) {
    drv.set(600, 1000, 0, 0x40002410, kRefHooks);
    HDC dc = make_dc();
    ASSERT_NE(dc, nullptr);
    struct {
      BITMAPINFOHEADER h;
      RGBQUAD c[256];
    } bmi{};
    bmi.h = BITMAPINFOHEADER{40, 16, -16, 1, bpp, BI_RGB, 0, 0, 0, 0, 0};
    // Index 0 is black and the others white, so index 1 means white at 1, 4 and 8 bits alike.
    for (int i = 0; i < 256; ++i) bmi.c[i] = RGBQUAD{BYTE(i ? 255 : 0), BYTE(i ? 255 : 0), BYTE(i ? 255 : 0), 0};
    void* bits = nullptr;
    HBITMAP bm = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&bmi), DIB_RGB_COLORS,
                                  &bits, nullptr, 0);
    ASSERT_NE(bm, nullptr) << bpp;
    // Rows are rounded up to four bytes: 16 pixels take 4 bytes at 1 bit, 8 at 4 bits and 48 at 24
    // bits.
    size_t stride = ((16 * bpp + 31) / 32) * 4;
    // Only the right half is written; the left half relies on the new section's bits being zero,
    // which is black at every depth here.
    auto* b = static_cast<BYTE*>(bits);
    for (int y = 0; y < 16; ++y)
      for (int x = 8; x < 16; ++x) {  // right half white
        BYTE* p = b + y * stride;
        switch (bpp) {
          case 1: p[x / 8] |= BYTE(0x80 >> (x % 8)); break;
          case 4: p[x / 2] |= BYTE((x & 1) ? 0x1 : 0x10); break;
          case 8: p[x] = 1; break;
          // The little-endian word 0x7FFF sets all three 5-bit channels, which is white in 16-bit
          // BI_RGB.
          case 16: p[2 * x] = 0xFF; p[2 * x + 1] = 0x7F; break;
          case 24: p[3 * x] = p[3 * x + 1] = p[3 * x + 2] = 255; break;
        }
      }
    HDC mem = CreateCompatibleDC(dc);
    SelectObject(mem, bm);
    HBITMAP mask = CreateBitmap(16, 16, 1, 1, nullptr);  // all 0: background rop
    one_page(dc, [&] {
      EXPECT_TRUE(BitBlt(dc, 10, 10, 16, 16, mem, 0, 0, SRCCOPY));
      // Masked: background operation is BLACKNESS, foreground copies.
      EXPECT_TRUE(MaskBlt(dc, 100, 10, 16, 16, mem, 0, 0, mask, 0, 0,
                          MAKEROP4(SRCCOPY, BLACKNESS)));
    });
    EXPECT_EQ(ink(10, 10, 18, 26), 8 * 16) << bpp;
    EXPECT_EQ(ink(18, 10, 26, 26), 0) << bpp;
    // The mask is zero throughout, so BLACKNESS applies everywhere and even the white half of the
    // source ends up inked.
    EXPECT_EQ(ink(100, 10, 116, 26), 16 * 16) << bpp;
    // The memory DC goes first, because the bitmap is still selected into it.
    DeleteDC(mem);
    DeleteObject(bm);
    DeleteObject(mask);
    DeleteDC(dc);
  }
}

}  // namespace
