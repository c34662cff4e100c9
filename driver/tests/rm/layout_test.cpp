// Page transforms onto the sheet, and the tile placements of a grid.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Layout.h"

namespace {

// A page 80 wide and 100 high (y up) on a portrait target from (10, 0) to
// (210, 300), at a fixed 100 %: the first translation is the identity.
LAYOUTREC Record(WORD perSheet) {
  LAYOUTREC r{};
  r.translateY0 = 100;
  r.areaTop = 100;
  r.areaRight = 80;
  r.sheetWidth = 220;
  r.sheetHeight = 300;
  r.targetLeft = 10;
  r.targetTop = 300;
  r.targetRight = 210;
  r.fixedZoom = 1;
  r.zoomPercent = 100;
  r.pagesPerSheet = perSheet;
  return r;
}

LAYOUTXFORM Transform(const LAYOUTREC& r, LONG position, LONG side = 1) {
  LAYOUTXFORM m{7, 7, 7, 7, 7, 7};
  EXPECT_EQ(Layout_GetPageTransform(&m, &r, position, side), 0);
  return m;
}

void ExpectNear(const LAYOUTXFORM& got, const LAYOUTXFORM& want) {
  const float g[6] = {got.a, got.b, got.c, got.d, got.e, got.f};
  const float w[6] = {want.a, want.b, want.c, want.d, want.e, want.f};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(g[i], w[i], 1e-3) << "element " << i;
}

TEST(Layout, EdgeCases) {
  const float k = static_cast<float>(1 / std::sqrt(2.0));
  const float h = static_cast<float>(std::sqrt(2.0) / 4);
  // 2-up on a portrait sheet: page extents 100 k across and 80 k down in
  // a cell of 200 x 150, half the free space each way at alignment 4.
  const float sx = (200 - 100 * k) / 2, sy = (150 - 80 * k) / 2;
  struct Case {
    const char* name;
    WORD perSheet;
    LONG position;
    float marginA;
    LONG alignment;
    LAYOUTXFORM want;
  };
  const Case cases[] = {
      // The first translation (5, 0), then (1, 0, 0, 1, -left, -top), then B3 = (1, 0, 0, 1, L, T).
      {"1-up chain", 1, 1, 5, 0, {1, 0, 0, 1, 5 - 0 + 10, 0 - 100 + 300}},
      // B19 to B22: (0.5, 0, 0, 0.5) at (L, T), (mx, T), (L, my), (mx, my), less half the top.
      {"4-up cell 1", 4, 1, 0, 0, {0.5f, 0, 0, 0.5f, 10, 300 - 50}},
      {"4-up cell 2", 4, 2, 0, 0, {0.5f, 0, 0, 0.5f, 110, 300 - 50}},
      {"4-up cell 3", 4, 3, 0, 0, {0.5f, 0, 0, 0.5f, 10, 150 - 50}},
      {"4-up cell 4", 4, 4, 0, 0, {0.5f, 0, 0, 0.5f, 110, 150 - 50}},
      {"4-up position 5 is position 1", 4, 5, 0, 0, {0.5f, 0, 0, 0.5f, 10, 300 - 50}},
      // B42 = (0, h, -h, 0) at (L, B): (x, y - 100) turned a quarter.
      {"8-up position 1", 8, 1, 0, 0, {0, h, -h, 0, 10 + 100 * h, 0}},
      {"8-up position 9 is position 1", 8, 9, 0, 0, {0, h, -h, 0, 10 + 100 * h, 0}},
      {"4-up position 0 is position 4", 4, 0, 0, 0, {0.5f, 0, 0, 0.5f, 110, 150 - 50}},
      {"lowest position counts round too", 4, INT32_MIN, 0, 0, {0.5f, 0, 0, 0.5f, 110, 150 - 50}},
      // B9 = (0, k, -k, 0) at (L, B), then the alignment.
      {"2-up alignment 0", 2, 1, 0, 0, {0, k, -k, 0, 10 + 100 * k, 0}},
      {"2-up alignment 4", 2, 1, 0, 4, {0, k, -k, 0, 10 + 100 * k + sx, sy}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LAYOUTREC r = Record(c.perSheet);
    r.marginTermA = c.marginA;
    r.alignment = c.alignment;
    ExpectNear(Transform(r, c.position), c.want);
  }
}

TEST(Layout, FitsThePageToItsCellAndKeepsTheRecord) {
  LAYOUTREC r = Record(1);
  r.fixedZoom = 0;
  const LAYOUTREC before = r;
  // 80 x 100 into 200 x 300: the width limits, 2.5 times.
  const LAYOUTXFORM m = Transform(r, 1);
  EXPECT_NEAR(m.a, 2.5f, 1e-5);
  EXPECT_NEAR(m.d, 2.5f, 1e-5);
  // The page's top left lands on the target's top left.
  EXPECT_NEAR(0 * m.a + 100 * m.c + m.e, 10, 1e-3);
  EXPECT_NEAR(0 * m.b + 100 * m.d + m.f, 300, 1e-3);
  EXPECT_EQ(std::memcmp(&before, &r, sizeof r), 0);
}

TEST(Layout, TurnsAndShiftsForTheBinding) {
  LAYOUTREC r = Record(1);
  // A half turn about the area's centre: the top left goes to the bottom right.
  r.turnSelector = 3;
  LAYOUTXFORM m = Transform(r, 1);
  EXPECT_NEAR(m.a, -1, 1e-6);
  EXPECT_NEAR(0 * m.a + 100 * m.c + m.e, 10 + 80, 1e-3);
  EXPECT_NEAR(0 * m.b + 100 * m.d + m.f, 300 - 100, 1e-3);
  // Binding on the left by 30 on the front moves the whole target right by
  // 20; on a back page bound on side 2 the right edge is shifted instead.
  r = Record(1);
  r.bindingShiftKind = 1;
  r.bindingShiftFront = 30;
  r.bindingShiftBack = 40;
  EXPECT_NEAR(Transform(r, 1, 1).e, 30, 1e-3);
  r.bindingSide = 2;
  // Right edge: 40 - (220 - 210) = 30 to the left; the alignment of a
  // back page bound on side 2 also moves from 0 to 1, across the free space.
  EXPECT_NEAR(Transform(r, 1, 2).e, 10 - 30 + (200 - 80), 1e-3);
  r.shiftOneEdge = 1;
  EXPECT_NEAR(Transform(r, 1, 2).e, 10 + (170 - 80), 1e-3);
}

TEST(Layout, EmptyAreaKeepsAFiniteScale) {
  LAYOUTREC r{};
  r.pagesPerSheet = 1;
  const LAYOUTXFORM m = Transform(r, 1);
  for (float v : {m.a, m.b, m.c, m.d, m.e, m.f}) EXPECT_TRUE(std::isfinite(v));
}

TILEGRID Grid(int n, bool forward) {
  TILEGRID g{};
  g.placement = {2, 0, 0, 2, 0.4f, 0};
  g.cellWidth = 100;
  g.cellHeight = 150;
  g.columns = g.rows = static_cast<SHORT>(n);
  g.firstColumn = forward ? 0 : static_cast<SHORT>(n - 1);
  g.lastColumn = forward ? static_cast<SHORT>(n - 1) : 0;
  g.columnStep = forward ? 1 : -1;
  g.lastRow = static_cast<SHORT>(n - 1);
  g.rowStep = 1;
  g.rowMajor = 1;
  return g;
}

TEST(Layout, TileCells) {
  struct Case {
    const char* name;
    TILEGRID grid;
    LONG tile;
    int result;
    float e, f;
  };
  TILEGRID broken = Grid(2, true);
  broken.lastColumn = 0;  // wraps after one column: tile 1 is not where it lies
  TILEGRID columnMajor = Grid(3, true);
  columnMajor.rowMajor = 0;
  const Case cases[] = {
      {"first tile", Grid(2, true), 0, 0, 0, 0},
      {"second tile: one column on", Grid(2, true), 1, 0, -100, 0},
      {"third tile: next row", Grid(2, true), 2, 0, 0, -150},
      {"last of 3 x 3", Grid(3, true), 8, 0, -200, -300},
      {"stepping back from the last column", Grid(2, false), 0, 0, -100, 0},
      {"column-major order", columnMajor, 1, 0, 0, -150},
      {"tile beyond the grid", Grid(2, true), 4, -1, 0, 0},
      {"grid order does not reach the tile", broken, 1, -1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LAYOUTXFORM m{7, 7, 7, 7, 7, 7};
    ASSERT_EQ(JobLayout_TileCell(&m, &c.grid, c.tile), c.result);
    if (c.result != 0) {
      EXPECT_EQ(m.e, 7);
      continue;
    }
    EXPECT_EQ(m.a, 2);
    EXPECT_EQ(m.e, c.e);  // rounded: the template's 0.4 is gone
    EXPECT_EQ(m.f, c.f);
  }
}

}  // namespace
