// Where a stamp or label box goes, and what the page drawing makes of it on
// a bitmap of its own.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "DocStamp.h"
#include "StampGeo.h"
#include "uiStamp.h"
#include "platform/wingdi.h"

namespace stamp_placement {

// The return value of StampGeo_SetPlacement beside the placement it filled in; p starts zeroed.
struct Placed {
  LONG copies;
  STAMPPLACEMENT p;
};

// The angle is in whole degrees. In the rows below, mode 1 turns the box about its corner and mode
// 2 about its centre.
Placed Place(float aw, float ah, float bw, float bh, LONG angle, LONG mode, LONG position) {
  Placed r{};
  r.copies = StampGeo_SetPlacement(aw, ah, bw, bh, angle, mode, position, &r.p);
  return r;
}

// Gives where the box's own origin lands for copy k. A failed ASSERT leaves only this helper, not
// the row that called it, so the callers preset x and y.
void At(const STAMPPLACEMENT& p, LONG k, float* x, float* y) { ASSERT_EQ(StampGeo_TransformPoint(&p, 0, 0, k, x, y), 0); }

TEST(StampPlacement, Table) {
  struct Row {
    const char* what;
    std::function<void()> check;
  };
  const Row rows[] = {
      {"centre, middle at 0 degrees",
       [] {
         // The free space is halved on each axis: (1000 - 200) / 2 = 400 and (800 - 100) / 2 =
         // 350. With one copy only index 0 is valid, so index 1 gives -1.
         const Placed r = Place(1000, 800, 200, 100, 0, 0, 0x202);
         ASSERT_EQ(r.copies, 1);
         float x = 0, y = 0;
         At(r.p, 0, &x, &y);
         EXPECT_FLOAT_EQ(x, 400);
         EXPECT_FLOAT_EQ(y, 350);
         EXPECT_EQ(StampGeo_TransformPoint(&r.p, 0, 0, 1, &x, &y), -1);
       }},
      {"tiled: 16 copies, copy 5 one step across and down",
       [] {
         // 1000 / 300 needs 4 columns to cover the width and 800 / 200 needs 4 rows, so 16 copies.
         // Copies run along a row first: 5 = 1 x 4 + 1 is row 1, column 1, one step of 300 and 200
         // from copy 0.
         const Placed r = Place(1000, 800, 300, 200, 0, 0, STAMPGEO_REPEAT);
         ASSERT_EQ(r.copies, 16);
         float x0 = 0, y0 = 0, x5 = 0, y5 = 0;
         At(r.p, 0, &x0, &y0);
         At(r.p, 5, &x5, &y5);
         EXPECT_FLOAT_EQ(x5 - x0, 300);
         EXPECT_FLOAT_EQ(y5 - y0, 200);
         EXPECT_EQ(StampGeo_TransformPoint(&r.p, 0, 0, 16, &x0, &y0), -1);
       }},
      {"turned 90 degrees about its corner it occupies h by w",
       [] {
         // A quarter turn swaps the sides, so the 200 by 100 box repeats every 100 across and
         // every 200 down.
         const Placed r = Place(1000, 800, 200, 100, 90, 1, STAMPGEO_REPEAT);
         EXPECT_NEAR(r.p.stepX, 100, 1e-3);
         EXPECT_NEAR(r.p.stepY, 200, 1e-3);
         // Placed bottom right, its far corner touches the area's.
         const Placed br = Place(1000, 800, 200, 100, 90, 1, 0x303);
         // The turned box covers x 900 to 1000 and y 600 to 800. Its origin lands at (900, 800),
         // and its own corner (200, 100) goes 100 right and 200 up from there, to (1000, 600).
         float x = 0, y = 0;
         ASSERT_EQ(StampGeo_TransformPoint(&br.p, 200, 100, 0, &x, &y), 0);
         EXPECT_NEAR(x, 1000, 1e-2);
         EXPECT_NEAR(y, 800 - 200, 1e-2);
       }},
      {"turned about its centre it keeps its place",
       [] {
         // The centre is the fixed point of the turn, so (100, 50) must land on the area's middle
         // (500, 400) whatever the angle.
         const Placed r = Place(1000, 800, 200, 100, 45, 2, 0x202);
         float x = 0, y = 0;
         ASSERT_EQ(StampGeo_TransformPoint(&r.p, 100, 50, 0, &x, &y), 0);
         EXPECT_NEAR(x, 500, 1e-3);
         EXPECT_NEAR(y, 400, 1e-3);
       }},
      {"an empty box or area: nothing to place, no endless copies",
       [] {
         EXPECT_EQ(Place(1000, 800, 0, 100, 0, 0, STAMPGEO_REPEAT).copies, 0);
         EXPECT_EQ(Place(1000, 800, 200, 0, 0, 0, STAMPGEO_REPEAT).copies, 0);
         EXPECT_EQ(Place(1000, 800, 0, 0, 0, 0, 0x202).copies, 0);
         EXPECT_EQ(Place(0, 800, 200, 100, 0, 0, STAMPGEO_REPEAT).copies, 0);
         // NAN compares false with every number, so a check such as width <= 0 alone would not
         // stop it.
         EXPECT_EQ(Place(1000, 800, NAN, 100, 0, 0, STAMPGEO_REPEAT).copies, 0);
         // A null result pointer is an error, -1, as distinct from the 0 for nothing to place.
         EXPECT_EQ(StampGeo_SetPlacement(1, 1, 1, 1, 0, 0, 0, nullptr), -1);
       }},
      {"a tiny box on a huge area: capped copies the transform agrees with",
       [] {
         // Uncapped, this would be 1e7 x 1e7 = 1e14 copies, more than a 32-bit count holds. The
         // transform has to use the same cap: the last index below it works and the cap itself is
         // refused.
         const Placed r = Place(1e7f, 1e7f, 1, 1, 0, 0, STAMPGEO_REPEAT);
         EXPECT_EQ(r.copies, STAMPGEO_MAX_COPIES);
         float x = 0, y = 0;
         EXPECT_EQ(StampGeo_TransformPoint(&r.p, 0, 0, STAMPGEO_MAX_COPIES - 1, &x, &y), 0);
         EXPECT_EQ(StampGeo_TransformPoint(&r.p, 0, 0, STAMPGEO_MAX_COPIES, &x, &y), -1);
       }},
  };
  // An ASSERT that fails in a row returns from that row's lambda only, so the later rows still
  // run; the trace names the row.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    row.check();
  }
}

// A white 32-bit bitmap selected into a memory DC.
class Page {
 public:
  // CreateBitmap without bits leaves the pixels undefined, so they are painted white before Ink
  // can mean anything.
  Page(int w, int h) : w_(w), h_(h) {
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateBitmap(w, h, 1, 32, nullptr);
    old_ = SelectObject(dc_, bitmap_);
    PatBlt(dc_, 0, 0, w, h, WHITENESS);
  }
  ~Page() {
    // A bitmap must not be deleted while selected into a DC, so the old one goes back first.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  // The bounds of every pixel that is not white; empty when none.
  RECT Ink() const {
    // Starts inside out, so the first inked pixel sets all four sides. Without ink right stays -1,
    // which callers test for. Right and bottom name the last inked pixel, not the one after it.
    RECT r{w_, h_, -1, -1};
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x)
        if ((GetPixel(dc_, x, y) & 0xFFFFFF) != 0xFFFFFF) {
          r.left = std::min<LONG>(r.left, x);
          r.top = std::min<LONG>(r.top, y);
          r.right = std::max<LONG>(r.right, x);
          r.bottom = std::max<LONG>(r.bottom, y);
        }
    return r;
  }

 private:
  int w_, h_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

// The height is passed through unchanged: positive points for DocStamp_DrawText, negative for
// CreateFontIndirectW, where it means a character height in pixels.
LOGFONTW Font(LONG points, BOOL italic) {
  LOGFONTW f{};
  f.lfHeight = points;
  f.lfWeight = 400;
  f.lfItalic = static_cast<BYTE>(italic);
  const char16_t face[] = u"DejaVu Sans";
  // The array's end includes the terminating null, so the face name is copied with it.
  std::copy(std::begin(face), std::end(face), f.lfFaceName);
  return f;
}

TEST(StampDrawing, ItalicTextIsWiderByTanFifteenOfItsHeight) {
  Page page(400, 200);
  LOGFONTW f = Font(-40, FALSE);
  // The font stays upright for both measurements; only the flag to DocStamp_MeasureText differs,
  // so the extra width is the slant's alone: tan 15 degrees = 0.2679 of the height.
  HFONT font = CreateFontIndirectW(&f);
  HGDIOBJ was = SelectObject(page.dc(), font);
  float w = 0, h = 0, wi = 0, hi = 0;
  ASSERT_EQ(DocStamp_MeasureText(page.dc(), u"Label", FALSE, &w, &h), 1);
  ASSERT_EQ(DocStamp_MeasureText(page.dc(), u"Label", TRUE, &wi, &hi), 1);
  SelectObject(page.dc(), was);
  DeleteObject(font);
  ASSERT_GT(h, 0);
  EXPECT_FLOAT_EQ(hi, h);
  EXPECT_NEAR((wi - w) / h, 0.2679, 1e-4);
}

TEST(StampDrawing, FramedStampInkFillsItsPlacedFrame) {
  Page page(1000, 800);
  SHEETLAYOUTINFO layout{};
  layout.areaRight = 1000;
  layout.areaBottom = 800;
  const LOGFONTW font = Font(24, FALSE);  // points at 72 dpi: pixels
  const COLORREF red = RGB(255, 0, 0);
  ASSERT_EQ(DocStamp_DrawText(page.dc(), &layout, 72, 0x202, &font, u"CONFIDENTIAL", red, 1, 1), 1);
  // The frame's size from the text's, measured as the drawing does.
  LOGFONTW px = font;
  // 24 points at 72 dpi are 24 pixels, so this font matches the one drawn above.
  px.lfHeight = -24;
  HFONT f = CreateFontIndirectW(&px);
  HGDIOBJ was = SelectObject(page.dc(), f);
  float tw = 0, th = 0, fw = 0, fh = 0;
  ASSERT_EQ(DocStamp_MeasureText(page.dc(), u"CONFIDENTIAL", FALSE, &tw, &th), 1);
  SelectObject(page.dc(), was);
  DeleteObject(f);
  // 24 x 0.06 = 1.44, cut to a pen of 1 pixel.
  const LONG pen = static_cast<LONG>(24 * 0.06);
  ASSERT_EQ(uiStamp_FrameExtent(1, tw, th, pen, &fw, &fh), 1);
  const RECT ink = page.Ink();
  // The frame is centred in 1000 by 800, so a width of 300 would run from 350 to 650. The 2 pixels
  // allow for rounding and the pen.
  EXPECT_NEAR(ink.left, (1000 - fw) / 2, 2);
  EXPECT_NEAR(ink.right, (1000 + fw) / 2, 2);
  EXPECT_NEAR(ink.top, (800 - fh) / 2, 2);
  EXPECT_NEAR(ink.bottom, (800 + fh) / 2, 2);
}

TEST(StampDrawing, EmptyTextDrawsNothing) {
  Page page(200, 100);
  SHEETLAYOUTINFO layout{};
  layout.sheetWidth = 200;
  layout.sheetHeight = 100;
  const LOGFONTW font = Font(12, FALSE);
  // Repeated over the second rectangle, which would ask the rendering
  // module (this DC has none) for every copy's offset.
  EXPECT_EQ(DocStamp_DrawText(page.dc(), &layout, 72, STAMPGEO_REPEAT, &font, u"", 0, 2, 0), 1);
  // The call reports success, 1, and yet the page must still be wholly white.
  EXPECT_EQ(page.Ink().right, -1);
}

}  // namespace stamp_placement
