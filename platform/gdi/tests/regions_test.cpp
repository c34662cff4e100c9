// Region objects: a round rectangle against cairo, hit tests on its corners
// and edges, combinations, moves, and filling and framing on a memory DC.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/wingdi.h"

namespace {

// Checks region calls against answers obtained independently: tables worked out by hand, a cairo
// fill, and small text pictures. PtInRegion is the common probe; it is tested on known points and
// against cairo, and then serves as the reference for the rectangles of GetRegionData. Combined
// regions are also moved, to show that hit tests follow the new position. Art renders a region
// into a 32-bit memory bitmap, so that fills and frames can be compared as strings. The tests own
// the region handles they create and delete them at the end.
TEST(Regions, RoundRectHitTestsOnCornersAndEdges) {
  HRGN r = CreateRoundRectRgn(10, 20, 50, 50, 16, 12);  // 40 x 30
  ASSERT_NE(r, nullptr);
  // The corner ellipse is 16 by 12, so the radii are 8 and 6 and the top-left arc is centred on
  // (18,26). Pixel (11,21), taken at its centre, gives (6.5/8)^2 + (4.5/6)^2 = 1.22, outside the
  // arc; (13,23) gives 0.49, inside.
  const struct {
    int x, y;
    bool in;
    const char* where;
  } cases[] = {
      {10, 20, false, "top-left corner"},     {49, 20, false, "top-right corner"},
      {10, 49, false, "bottom-left corner"},  {49, 49, false, "bottom-right corner"},
      {30, 20, true, "top edge"},             {30, 49, true, "bottom edge"},
      {10, 35, true, "left edge"},            {49, 35, true, "right edge"},
      {30, 19, false, "above"},               {30, 50, false, "bottom edge excluded"},
      {9, 35, false, "left of it"},           {50, 35, false, "right edge excluded"},
      {11, 21, false, "inside the box, outside the arc"},
      {13, 23, true, "inside the arc"},       {18, 20, true, "where the top arc ends"},
  };
  for (const auto& c : cases) EXPECT_EQ(PtInRegion(r, c.x, c.y), c.in ? TRUE : FALSE) << c.where;
  RECT box{};
  // The arcs need rows of different widths, so the region is complex, yet its box is still the
  // full rectangle.
  EXPECT_EQ(GetRgnBox(r, &box), COMPLEXREGION);
  EXPECT_EQ((std::vector<LONG>{box.left, box.top, box.right, box.bottom}), (std::vector<LONG>{10, 20, 50, 50}));
  DeleteObject(r);
}

// Cairo fills the same shape (pixel centres inside the rounded outline); the
// two may differ only on pixels cairo's edge passes through.
TEST(Regions, RoundRectCoversWhatCairoFills) {
  // Beyond an ordinary case these cover corners as high as half the box, square corners, and an
  // ellipse larger than the box.
  const struct {
    int w, h, rw, rh;
  } cases[] = {{40, 30, 16, 12}, {64, 20, 30, 30}, {25, 25, 0, 0}, {30, 40, 80, 80}};
  for (const auto& c : cases) {
    HRGN r = CreateRoundRectRgn(0, 0, c.w, c.h, c.rw, c.rh);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, c.w, c.h);
    cairo_t* cr = cairo_create(s);
    // Without antialiasing a pixel is either filled or not, so a nonzero test on the alpha byte is
    // enough.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    // Radii are limited to half the box: for 30 by 40 with an 80 by 80 ellipse they become 15 and
    // 20, and the shape is a full ellipse.
    const double rx = std::min(c.rw / 2.0, c.w / 2.0), ry = std::min(c.rh / 2.0, c.h / 2.0);
    auto arc = [&](double cx, double cy, double a0, double a1) {
      cairo_save(cr);
      cairo_translate(cr, cx, cy);
      if (rx > 0 && ry > 0) {
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, a0, a1);
      } else {
        // Scaling by zero would put the cairo context into an error state, so a square corner is
        // added as a plain point.
        cairo_line_to(cr, 0, 0);
      }
      cairo_restore(cr);
    };
    // With y pointing down, rising angles run clockwise. The corners follow in that order, and
    // cairo joins one arc to the next with a straight side.
    arc(c.w - rx, ry, -M_PI / 2, 0);
    arc(c.w - rx, c.h - ry, 0, M_PI / 2);
    arc(rx, c.h - ry, M_PI / 2, M_PI);
    arc(rx, ry, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_surface_flush(s);
    const unsigned char* a = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    // Points off the surface count as unfilled, so pixels on the border of the box can still
    // qualify as edge pixels.
    auto theirs = [&](int x, int y) { return x >= 0 && y >= 0 && x < c.w && y < c.h && a[y * stride + x] != 0; };
    int differ = 0;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        if ((PtInRegion(r, x, y) != FALSE) == theirs(x, y)) continue;
        ++differ;
        bool edge = false;
        // A disagreement is accepted only if cairo's own fill changes within the surrounding 3 by
        // 3 pixels.
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) edge = edge || theirs(x + dx, y + dy) != theirs(x, y);
        EXPECT_TRUE(edge) << x << "," << y << " of " << c.w << "x" << c.h;
      }
    // The allowance grows with the arcs: 14 pixels for radii 8 and 6, and none for square corners,
    // where both must agree fully.
    EXPECT_LE(differ, int(rx + ry)) << c.w << "x" << c.h;
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    DeleteObject(r);
  }
}

TEST(Regions, CombineOffsetAndBox) {
  // Two overlapping squares: a at 0..4, b at 2..6 (both axes).
  const struct {
    int mode, kind;
    RECT box;
    bool at_1, at_3, at_5;  // PtInRegion at (n, n)
  } cases[] = {
      {RGN_AND, SIMPLEREGION, {2, 2, 4, 4}, false, true, false},
      {RGN_OR, COMPLEXREGION, {0, 0, 6, 6}, true, true, true},
      {RGN_XOR, COMPLEXREGION, {0, 0, 6, 6}, true, false, true},
      {RGN_DIFF, COMPLEXREGION, {0, 0, 4, 4}, true, false, false},
      {RGN_COPY, SIMPLEREGION, {0, 0, 4, 4}, true, true, false},
  };
  for (const auto& c : cases) {
    // CombineRgn writes into an existing region, so d starts out as an empty one.
    HRGN a = CreateRectRgn(0, 0, 4, 4), b = CreateRectRgn(2, 2, 6, 6), d = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.kind) << c.mode;
    RECT box{};
    GetRgnBox(d, &box);
    EXPECT_EQ((std::vector<LONG>{box.left, box.top, box.right, box.bottom}),
              (std::vector<LONG>{c.box.left, c.box.top, c.box.right, c.box.bottom})) << c.mode;
    EXPECT_EQ(PtInRegion(d, 1, 1) != FALSE, c.at_1) << c.mode;
    EXPECT_EQ(PtInRegion(d, 3, 3) != FALSE, c.at_3) << c.mode;
    EXPECT_EQ(PtInRegion(d, 5, 5) != FALSE, c.at_5) << c.mode;
    // Moved, it answers at the moved points.
    EXPECT_EQ(OffsetRgn(d, 10, -1), c.kind);
    // The point (3,3) moved by (10,-1) is (13,2), so the earlier answer must hold there.
    EXPECT_EQ(PtInRegion(d, 13, 2) != FALSE, c.at_3) << c.mode;
    for (HRGN h : {a, b, d}) DeleteObject(h);
  }
  HRGN a = CreateRectRgn(0, 0, 4, 4), b = CreateRectRgn(8, 8, 9, 9);
  // The destination is also a source here, and the squares do not touch, so a itself becomes
  // empty.
  EXPECT_EQ(CombineRgn(a, a, b, RGN_AND), NULLREGION);
  EXPECT_EQ(CombineRgn(a, a, b, 99), ERROR);
  EXPECT_EQ(OffsetRgn(b, INT32_MAX, 0), ERROR);  // would leave the coordinate space
  DeleteObject(a);
  DeleteObject(b);
}

// The rectangles handed out cover exactly the pixels PtInRegion answers for,
// once each; sizes too small get 0 and nothing written.
TEST(Regions, RegionDataListsTheRegionsPixels) {
  HRGN r = CreateRoundRectRgn(3, 4, 43, 34, 16, 12);
  // Without a buffer the call returns the number of bytes needed.
  const DWORD need = GetRegionData(r, 0, nullptr);
  ASSERT_GT(need, sizeof(RGNDATAHEADER));
  std::vector<char> buf(need);
  auto* data = reinterpret_cast<RGNDATA*>(buf.data());
  EXPECT_EQ(GetRegionData(r, need - 1, data), 0u);
  ASSERT_EQ(GetRegionData(r, need, data), need);
  EXPECT_EQ(data->rdh.iType, RDH_RECTANGLES);
  EXPECT_EQ(data->rdh.nCount * sizeof(RECT) + sizeof(RGNDATAHEADER), need);
  EXPECT_EQ((std::vector<LONG>{data->rdh.rcBound.left, data->rdh.rcBound.top, data->rdh.rcBound.right,
                               data->rdh.rcBound.bottom}),
            (std::vector<LONG>{3, 4, 43, 34}));
  // The grid is 50 by 40, larger than the region's box ending at (43,34). Counting hits instead of
  // marking them turns an overlap of two rectangles into a 2, which fails the comparison below.
  std::vector<int> cover(50 * 40, 0);
  const auto* rects = reinterpret_cast<const RECT*>(buf.data() + sizeof(RGNDATAHEADER));
  for (DWORD i = 0; i < data->rdh.nCount; ++i)
    for (LONG y = rects[i].top; y < rects[i].bottom; ++y)
      for (LONG x = rects[i].left; x < rects[i].right; ++x) ++cover[y * 50 + x];
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 50; ++x) ASSERT_EQ(cover[y * 50 + x], PtInRegion(r, x, y) ? 1 : 0) << x << "," << y;
  EXPECT_EQ(GetRegionData(nullptr, 0, nullptr), 0u);
  DeleteObject(r);
}

std::string Art(HRGN r, int w, int h, bool frame, int fw = 1, int fh = 1) {
  BITMAPINFO bmi{};
  // The negative height puts the top row first, and 32-bit rows have no padding, so pixel (x, y)
  // is simply p[y * w + x].
  bmi.bmiHeader = BITMAPINFOHEADER{40, w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* p = nullptr;
  HBITMAP bm = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &p, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, bm);
  HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
  PatBlt(dc, 0, 0, w, h, WHITENESS);
  if (frame)
    FrameRgn(dc, r, black, fw, fh);
  else
    FillRgn(dc, r, black);
  std::string s;
  for (int y = 0; y < h; ++y) {
    // The mask drops the unused top byte; pure black becomes a hash and other colours become a
    // dot.
    for (int x = 0; x < w; ++x) s += (static_cast<uint32_t*>(p)[y * w + x] & 0xFFFFFF) ? '.' : '#';
    s += '\n';
  }
  DeleteDC(dc);
  DeleteObject(bm);
  DeleteObject(black);
  return s;
}

TEST(Regions, FillAndFrame) {
  // The rectangles overlap in the single pixel (3,2), which becomes the inner corner of the union.
  HRGN l = CreateRectRgn(1, 1, 4, 3), r = CreateRectRgn(3, 2, 7, 6), u = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(u, l, r, RGN_OR);
  EXPECT_EQ(Art(u, 8, 7, false), "........\n.###....\n.######.\n...####.\n...####.\n...####.\n........\n");
  // A pixel whose four neighbours are inside is not on the frame, even at
  // an inner corner.
  EXPECT_EQ(Art(u, 8, 7, true), "........\n.###....\n.##.###.\n...#..#.\n...#..#.\n...####.\n........\n");
  // Side edges two pixels thick meet in the four-wide lower part and fill it. Pixel (3,2) stays
  // open, since the region continues two pixels to its left and right and one above and below.
  EXPECT_EQ(Art(u, 8, 7, true, 2, 1), "........\n.###....\n.##.###.\n...####.\n...####.\n...####.\n........\n");
  for (HRGN h : {l, r, u}) DeleteObject(h);
}

}  // namespace
