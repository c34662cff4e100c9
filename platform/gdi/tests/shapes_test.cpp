// Frames, focus rectangles, round rectangles, single pixels and the clip
// calls on a memory DC; cairo is the reference for the round rectangle.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/wingdi.h"

namespace {

struct Dib32 {
  HDC dc = nullptr;
  HBITMAP bm = nullptr;
  uint32_t* px = nullptr;
  int w = 0, h = 0;
  Dib32(int width, int height, uint32_t fill) : w(width), h(height) {
    BITMAPINFO bmi{};
    bmi.bmiHeader = BITMAPINFOHEADER{40, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* p = nullptr;
    bm = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &p, nullptr, 0);
    px = static_cast<uint32_t*>(p);
    for (int i = 0; i < w * h; ++i) px[i] = fill;
    dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, bm);
  }
  ~Dib32() {
    DeleteDC(dc);
    DeleteObject(bm);
  }
  uint32_t at(int x, int y) const { return px[y * w + x] & 0xFFFFFF; }
  // The picture as rows of '#' (not white) and '.'.
  std::string art() const {
    std::string s;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) s += at(x, y) == 0xFFFFFF ? '.' : '#';
      s += '\n';
    }
    return s;
  }
};

TEST(Shapes, FrameAndFocusRectangles) {
  const struct {
    const char* name;
    RECT box;
    bool focus;
    const char* art;
  } cases[] = {
      {"frame", {1, 1, 5, 4}, false, "......\n.####.\n.#..#.\n.####.\n......\n"},
      {"frame one pixel high", {1, 1, 5, 2}, false, "......\n.####.\n......\n......\n......\n"},
      {"focus", {0, 0, 6, 5}, true, "#.#.#.\n.....#\n#.....\n.....#\n#.#.#.\n"},
      {"empty", {3, 3, 3, 5}, false, "......\n......\n......\n......\n......\n"},
  };
  for (const auto& c : cases) {
    Dib32 d(6, 5, 0xFFFFFF);
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    if (c.focus)
      EXPECT_TRUE(DrawFocusRect(d.dc, &c.box)) << c.name;
    else
      EXPECT_TRUE(FrameRect(d.dc, &c.box, black)) << c.name;
    EXPECT_EQ(d.art(), c.art) << c.name;
    if (c.focus) {  // drawn again, it is gone
      DrawFocusRect(d.dc, &c.box);
      EXPECT_EQ(d.art(), "......\n......\n......\n......\n......\n") << c.name;
    }
    DeleteObject(black);
  }
}

// Our round rectangle's filled pixels against cairo filling the same shape
// (corner quarter ellipses through the box's last pixel centres), allowing a
// pixel's difference along the curves only: every differing pixel touches
// cairo's edge, and there are at most half as many as the corners' arcs are
// long (none for square corners).
TEST(Shapes, RoundRectFillsAsCairoDoes) {
  const struct {
    int l, t, r, b, w, h;
  } cases[] = {{2, 2, 38, 26, 12, 12}, {0, 0, 40, 30, 20, 8}, {5, 3, 30, 20, 60, 60}, {1, 1, 20, 20, 0, 0}};
  for (const auto& c : cases) {
    Dib32 d(40, 30, 0xFFFFFF);
    HGDIOBJ pen = SelectObject(d.dc, GetStockObject(NULL_PEN));
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(d.dc, black);
    ASSERT_TRUE(RoundRect(d.dc, c.l, c.t, c.r, c.b, c.w, c.h));
    SelectObject(d.dc, old);
    SelectObject(d.dc, pen);
    DeleteObject(black);

    cairo_surface_t* ref = cairo_image_surface_create(CAIRO_FORMAT_A8, 40, 30);
    cairo_t* cr = cairo_create(ref);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    const double x0 = c.l, y0 = c.t, x1 = c.r - 1, y1 = c.b - 1;
    const double rx = std::min(c.w / 2.0, (x1 - x0) / 2), ry = std::min(c.h / 2.0, (y1 - y0) / 2);
    // Pixel centres are at +0.5 in cairo's space.
    auto arc = [&](double cx, double cy, double a0, double a1) {
      cairo_save(cr);
      cairo_translate(cr, cx + 0.5, cy + 0.5);
      if (rx > 0 && ry > 0) {
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, a0, a1);
      } else {
        cairo_line_to(cr, 0, 0);
      }
      cairo_restore(cr);
    };
    cairo_new_path(cr);
    arc(x1 - rx, y0 + ry, -M_PI / 2, 0);
    arc(x1 - rx, y1 - ry, 0, M_PI / 2);
    arc(x0 + rx, y1 - ry, M_PI / 2, M_PI);
    arc(x0 + rx, y0 + ry, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_surface_flush(ref);
    const unsigned char* a = cairo_image_surface_get_data(ref);
    const int stride = cairo_image_surface_get_stride(ref);
    int differ = 0, far = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) {
        const bool ours = d.at(x, y) == 0, theirs = a[y * stride + x] != 0;
        if (ours == theirs) continue;
        ++differ;
        // A difference must sit next to a pixel where cairo changes.
        bool edge = false;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx >= 0 && ny >= 0 && nx < 40 && ny < 30 && (a[ny * stride + nx] != 0) != theirs) edge = true;
          }
        if (!edge) ++far;
      }
    EXPECT_EQ(far, 0) << c.l << "," << c.t << " " << c.w << "x" << c.h << "\n" << d.art();
    EXPECT_LE(differ, 2 * (rx + ry)) << c.l << "," << c.t << " " << c.w << "x" << c.h << "\n" << d.art();
    cairo_destroy(cr);
    cairo_surface_destroy(ref);
  }
}

TEST(Shapes, PixelsGoThroughTheOriginsAndTheClip) {
  Dib32 d(8, 8, 0xFFFFFF);
  SetViewportOrgEx(d.dc, 2, 1, nullptr);
  ASSERT_TRUE(SetPixelV(d.dc, 1, 1, RGB(0x10, 0x20, 0x30)));
  EXPECT_EQ(d.at(3, 2), 0x102030u);
  EXPECT_EQ(GetPixel(d.dc, 1, 1), RGB(0x10, 0x20, 0x30));
  EXPECT_EQ(GetPixel(d.dc, 5, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(d.dc, 6, 7), CLR_INVALID);  // device row 8: off the bitmap

  // The clip box answers in logical coordinates and shrinks with each
  // intersection; without a clip it is the bitmap.
  RECT box{};
  EXPECT_EQ(GetClipBox(d.dc, &box), SIMPLEREGION);
  EXPECT_EQ((std::vector<LONG>{box.left, box.top, box.right, box.bottom}), (std::vector<LONG>{-2, -1, 6, 7}));
  EXPECT_EQ(IntersectClipRect(d.dc, 0, 0, 4, 4), SIMPLEREGION);
  EXPECT_EQ(IntersectClipRect(d.dc, 2, -5, 9, 3), SIMPLEREGION);
  EXPECT_EQ(GetClipBox(d.dc, &box), SIMPLEREGION);
  EXPECT_EQ((std::vector<LONG>{box.left, box.top, box.right, box.bottom}), (std::vector<LONG>{2, 0, 4, 3}));
  SetPixelV(d.dc, 0, 0, RGB(0, 0, 0));  // outside the clip: nothing
  EXPECT_EQ(d.at(2, 1), 0xFFFFFFu);
  EXPECT_EQ(GetPixel(d.dc, 0, 0), CLR_INVALID);
  EXPECT_EQ(IntersectClipRect(d.dc, 5, 5, 6, 6), NULLREGION);
  EXPECT_EQ(GetClipBox(d.dc, &box), NULLREGION);
}

}  // namespace
