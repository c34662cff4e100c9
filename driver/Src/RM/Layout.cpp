// Page layout and N-up transforms: the cell builders, their tables and the
// composition of one logical page's transform onto its sheet.
#include "Layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "psmem.h"

namespace {

// Which edge of the target rectangle a builder's translation starts from.
enum XRef : BYTE { XL, XR, XMID, XQ1, XQ3 };
// As y grows upwards, YT is the larger coordinate; YQ1 lies a quarter of the way up from the
// bottom and YQ3 three quarters.
enum YRef : BYTE { YT, YB, YMID, YQ1, YQ3 };

// Scale of a 2-up cell, about 0.7071: a page with sides in the ratio 1 to root 2, shrunk by this,
// fills half a sheet of its own size.
const float kK = static_cast<float>(1.0 / std::sqrt(2.0));
// Scale of an 8-up cell, about 0.3536. It is half of kK, since 8-up halves the 2-up cell in both
// directions.
const float kH = static_cast<float>(std::sqrt(2.0) / 4.0);
const float kRoot2 = static_cast<float>(std::sqrt(2.0));

struct Builder {
  // The linear part: no turn or a quarter turn, times the cell's scale. The translation is left to
  // Build, because it depends on the target rectangle.
  float a, b, c, d;
  XRef x;
  YRef y;
};

// B1 to B49; index 0 unused so that the tables read as the builder numbers.
const Builder kBuilders[50] = {
    {1, 0, 0, 1, XL, YT},
    {0, 1, -1, 0, XL, YB},           {0, -1, 1, 0, XR, YT},           {1, 0, 0, 1, XL, YT},
    {0, kK, -kK, 0, XR, YT},         {0, kK, -kK, 0, XMID, YT},       {kK, 0, 0, kK, XL, YMID},
    {kK, 0, 0, kK, XL, YT},          {kK, 0, 0, kK, XMID, YT},        {0, kK, -kK, 0, XL, YB},
    {0, kK, -kK, 0, XL, YMID},       {0, 0.5f, -0.5f, 0, XL, YB},     {0, 0.5f, -0.5f, 0, XL, YMID},
    {0, 0.5f, -0.5f, 0, XMID, YB},   {0, 0.5f, -0.5f, 0, XMID, YMID}, {0, -0.5f, 0.5f, 0, XR, YT},
    {0, -0.5f, 0.5f, 0, XR, YMID},   {0, -0.5f, 0.5f, 0, XMID, YT},   {0, -0.5f, 0.5f, 0, XMID, YMID},
    {0.5f, 0, 0, 0.5f, XL, YT},      {0.5f, 0, 0, 0.5f, XMID, YT},    {0.5f, 0, 0, 0.5f, XL, YMID},
    {0.5f, 0, 0, 0.5f, XMID, YMID},  {0, kH, -kH, 0, XR, YT},         {0, kH, -kH, 0, XR, YMID},
    {0, kH, -kH, 0, XQ3, YT},        {0, kH, -kH, 0, XQ3, YMID},      {0, kH, -kH, 0, XMID, YT},
    {0, kH, -kH, 0, XQ1, YT},        {0, kH, -kH, 0, XQ1, YMID},      {kH, 0, 0, kH, XL, YQ3},
    {kH, 0, 0, kH, XMID, YQ3},       {kH, 0, 0, kH, XL, YQ1},         {kH, 0, 0, kH, XMID, YQ1},
    {kH, 0, 0, kH, XL, YT},          {kH, 0, 0, kH, XQ1, YT},         {kH, 0, 0, kH, XMID, YT},
    {kH, 0, 0, kH, XQ3, YT},         {kH, 0, 0, kH, XL, YMID},        {kH, 0, 0, kH, XQ1, YMID},
    {kH, 0, 0, kH, XMID, YMID},      {kH, 0, 0, kH, XQ3, YMID},       {0, kH, -kH, 0, XL, YB},
    {0, kH, -kH, 0, XL, YQ1},        {0, kH, -kH, 0, XL, YMID},       {0, kH, -kH, 0, XL, YQ3},
    {0, kH, -kH, 0, XMID, YB},       {0, kH, -kH, 0, XMID, YQ1},      {0, kH, -kH, 0, XMID, YMID},
    {0, kH, -kH, 0, XMID, YQ3},
};

// Cell tables: builder numbers by layout kind t, order o and position p.
const BYTE kOneUp[4] = {3, 2, 1, 3};

// p + o + 4t, o being 0 or 2.
const BYTE kTwoUp[16] = {9, 10, 10, 9, 7, 8, 8, 7, 7, 6, 6, 7, 4, 5, 5, 4};

// p + 4(o + 4t).
const BYTE kFourUp[64] = {
    19, 20, 21, 22, 19, 21, 20, 22, 20, 19, 22, 21, 20, 22, 19, 21,  //
    15, 16, 17, 18, 15, 17, 16, 18, 16, 15, 18, 17, 16, 18, 15, 17,  //
    11, 12, 13, 14, 11, 13, 12, 14, 12, 11, 14, 13, 12, 14, 11, 13,  //
    19, 20, 21, 22, 19, 21, 20, 22, 20, 19, 22, 21, 20, 22, 19, 21,  //
};

// p + 8(o + 4t).
const BYTE kEightUp[128] = {
    42, 43, 44, 45, 46, 47, 48, 49, 42, 46, 43, 47, 44, 48, 45, 49,  //
    45, 44, 43, 42, 49, 48, 47, 46, 45, 49, 44, 48, 43, 47, 42, 46,  //
    34, 35, 36, 37, 38, 39, 40, 41, 34, 38, 35, 39, 36, 40, 37, 41,  //
    37, 36, 35, 34, 41, 40, 39, 38, 37, 41, 36, 40, 35, 39, 34, 38,  //
    34, 36, 30, 31, 38, 40, 32, 33, 34, 30, 38, 32, 36, 31, 40, 33,  //
    36, 34, 31, 30, 40, 38, 33, 32, 36, 31, 40, 33, 34, 30, 38, 32,  //
    23, 24, 25, 26, 27, 48, 28, 29, 23, 27, 24, 48, 25, 28, 26, 29,  //
    26, 25, 24, 23, 29, 28, 48, 27, 26, 29, 25, 28, 24, 48, 23, 27,  //
};

LAYOUTXFORM Identity() { return {1, 0, 0, 1, 0, 0}; }

// t1 becomes t1 x t2 (t1 applied first).
void Compose(LAYOUTXFORM* t1, const LAYOUTXFORM& t2) {
  const LAYOUTXFORM m = *t1;
  *t1 = {m.a * t2.a + m.b * t2.c,        m.a * t2.b + m.b * t2.d,        m.c * t2.a + m.d * t2.c,
         m.c * t2.b + m.d * t2.d,        m.e * t2.a + m.f * t2.c + t2.e, m.e * t2.b + m.f * t2.d + t2.f};
}

LAYOUTXFORM Translation(float x, float y) { return {1, 0, 0, 1, x, y}; }

// Takes the linear part from the table and sets the origin on an edge or dividing line of the
// target. ShiftTarget moves that rectangle, so it has to run first. The number must be 0 to 49;
// the cell tables hold 1 to 49.
LAYOUTXFORM Build(int number, const LAYOUTREC& r) {
  const Builder& b = kBuilders[number];
  const float L = r.targetLeft, T = r.targetTop, R = r.targetRight, B = r.targetBottom;
  float e = L, f = T;
  switch (b.x) {
    case XL: e = L; break;
    case XR: e = R; break;
    case XMID: e = (L + R) / 2; break;
    // With L = 0 and R = 800, XQ1 gives 200 and XQ3 gives 600.
    case XQ1: e = L + (R - L) / 4; break;
    case XQ3: e = L + 3 * (R - L) / 4; break;
  }
  switch (b.y) {
    case YT: f = T; break;
    case YB: f = B; break;
    case YMID: f = (T + B) / 2; break;
    // Counted from the bottom: with T = 1200 and B = 0, YQ1 gives 300 and YQ3 gives 900.
    case YQ1: f = B + (T - B) / 4; break;
    case YQ3: f = B + 3 * (T - B) / 4; break;
  }
  return {b.a, b.b, b.c, b.d, e, f};
}

int CellBuilder(const LAYOUTREC& r, LONG position) {
  // Layout kind 0 to 3: the low bit is a rotated target, the high bit a landscape sheet.
  const int t = (r.targetRotated == 1 ? 1 : 0) + 2 * (r.sheetLandscape == 1 ? 1 : 0);
  const int n = r.pagesPerSheet;
  if (n != 2 && n != 4 && n != 8) return kOneUp[t];
  // Positions count from 1 and wrap over the n cells: with n = 4, position 6 is cell 1. The 64-bit
  // subtraction cannot overflow, and a negative remainder is lifted back into range, so position 0
  // becomes cell 3.
  int p = static_cast<int>((static_cast<int64_t>(position) - 1) % n);
  if (p < 0) p += n;
  if (n == 2) return kTwoUp[p + (r.nupOrder == 2 ? 2 : 0) + 4 * t];
  // Orders 4, 5 and 6 select rows 1 to 3 of a kind, anything else row 0. For n = 4, kind 0, order
  // 4 and position 2 the index is 1 + 4 = 5, builder 21: the lower left quarter.
  const int o = r.nupOrder >= 4 && r.nupOrder <= 6 ? static_cast<int>(r.nupOrder - 3) : 0;
  return n == 4 ? kFourUp[p + 4 * (o + 4 * t)] : kEightUp[p + 8 * (o + 4 * t)];
}

enum Edge { kNone, kLeft, kRight, kTop, kBottom };

Edge Opposite(Edge e) {
  switch (e) {
    case kLeft: return kRight;
    case kRight: return kLeft;
    case kTop: return kBottom;
    case kBottom: return kTop;
    default: return kNone;
  }
}

// Pushes the target away from the binding edge until the margin there is at least the wanted one.
// A target that already lies further in is not moved.
void ShiftTarget(LAYOUTREC* r, LONG side) {
  Edge edge = kNone;
  LONG partner = 0;
  const bool rotated = r->targetRotated == 1;
  switch (r->bindingShiftKind) {
    case 1: edge = rotated ? kTop : kLeft; partner = 2; break;
    case 2: edge = rotated ? kBottom : kRight; partner = 2; break;
    case 3: edge = rotated ? kRight : kTop; partner = 1; break;
    case 4: edge = rotated ? kLeft : kBottom; partner = 1; break;
    default: return;
  }
  float m = r->bindingShiftFront;
  // Even sides are backs. When a binding side is set they use the back margin, and if that side is
  // the partner of the shift kind, the margin moves to the opposite edge.
  if (r->bindingSide != 0 && side % 2 == 0) {
    m = r->bindingShiftBack;
    if (r->bindingSide == partner) edge = Opposite(edge);
  }
  // Unless shiftOneEdge is 1, the far edge moves along and the target keeps its size; with 1 the
  // target shrinks.
  const bool both = r->shiftOneEdge != 1;
  switch (edge) {
    case kLeft:
      // A margin of 30 and a left edge at 20 shift by 10: a right edge at 800 becomes 810, or
      // stays at 800 when one edge moves.
      if (m - r->targetLeft > 0) {
        const float d = m - r->targetLeft;
        r->targetLeft = m;
        if (both) r->targetRight += d;
      }
      break;
    case kRight: {
      // The margin on the right is measured from the sheet's width: 1000 wide with the right edge
      // at 990 leaves 10, so a margin of 30 moves it by 20 to 970.
      const float x = m - (r->sheetWidth - r->targetRight);
      if (x > 0) {
        r->targetRight -= x;
        if (both) r->targetLeft -= x;
      }
      break;
    }
    case kTop: {
      // The sheet's top is at sheetHeight, as y grows upwards, so moving inwards lowers both
      // edges.
      const float x = m - (r->sheetHeight - r->targetTop);
      if (x > 0) {
        r->targetTop -= x;
        if (both) r->targetBottom -= x;
      }
      break;
    }
    case kBottom:
      if (m - r->targetBottom > 0) {
        const float d = m - r->targetBottom;
        r->targetBottom = m;
        if (both) r->targetTop += d;
      }
      break;
    case kNone: break;
  }
}

// The page's scale onto its cell; 1 when the area is empty and no fit exists.
float FitScale(const LAYOUTREC& r) {
  // A fixed zoom ignores the cell's size: 150 percent gives 1.5 even if the page then overflows.
  if (r.fixedZoom) return static_cast<float>(r.zoomPercent) / 100.0f;
  const float aw = std::fabs(r.areaRight - r.areaLeft), ah = std::fabs(r.areaTop - r.areaBottom);
  const float tw = std::fabs(r.targetRight - r.targetLeft), th = std::fabs(r.targetTop - r.targetBottom);
  const bool pageRotated = r.pageRotated == 1;
  const float a1 = pageRotated ? aw : ah, a2 = pageRotated ? ah : aw;
  float d1 = r.targetRotated == 1 ? tw : th, d2 = r.targetRotated == 1 ? th : tw;
  // The builders shrink by kK or kH and lay the page across the cell, so the limits are swapped
  // and enlarged to make up for that. A target with d1 = 1000 and d2 = 700 gives about 990 and
  // 707; a page of 1000 by 700 then scales by about 0.99. 4-up needs no such step, since half the
  // page meets half the target.
  if (r.pagesPerSheet == 2 || r.pagesPerSheet == 8) {
    const float n1 = d2 * kRoot2, n2 = d1 * 0.5f * kRoot2;
    d1 = n1;
    d2 = n2;
  }
  if (!(a1 > 0) || !(a2 > 0)) return 1.0f;
  // The smaller ratio lets the page fit in both directions.
  return std::min(d1 / a1, d2 / a2);
}

// Gives the shift that moves the page within its cell by the room the scale s left over. It reads
// the target after ShiftTarget and must get the same s that scaled the page.
LAYOUTXFORM Alignment(const LAYOUTREC& r, LONG side, float s) {
  const WORD n = r.pagesPerSheet;
  const bool landscape = r.sheetLandscape == 1;
  // Kind 3 marks the combinations whose alignment directions are exchanged between x and y; it
  // picks the direction table below and which mirror a back side uses.
  const int kind = (!landscape && (n == 2 || n == 8)) || (landscape && (n == 1 || n == 4)) ? 3 : 0;
  LONG g = r.alignment >= 0 && r.alignment <= 4 ? r.alignment : 0;
  // On backs the corner is mirrored so that it matches the front after the sheet is turned:
  // binding side 2 mirrors along x and side 1 along y, in both kinds. Value 4, the centre, maps to
  // itself.
  if (side % 2 == 0 && r.bindingSide != 0) {
    static const LONG kM1[5] = {1, 0, 3, 2, 4};
    static const LONG kM2[5] = {3, 2, 1, 0, 4};
    const bool m1 = (r.bindingSide == 2 && kind == 0) || (r.bindingSide == 1 && kind == 3);
    const bool m2 = (r.bindingSide == 1 && kind == 0) || (r.bindingSide == 2 && kind == 3);
    if (m1) g = kM1[g];
    else if (m2) g = kM2[g];
  }
  // Shift directions by alignment: in kind 0, value 1 goes right, 2 right and down, 3 down. Value
  // 0 stays at the cell's origin, and 4 uses both directions at half the room.
  static const float kDir0[5][2] = {{0, 0}, {1, 0}, {1, -1}, {0, -1}, {1, -1}};
  static const float kDir3[5][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {1, 1}};
  const float dx = kind == 3 ? kDir3[g][0] : kDir0[g][0];
  const float dy = kind == 3 ? kDir3[g][1] : kDir0[g][1];
  float columns = 1, rows = 1, cell = 1;
  switch (n) {
    case 2: rows = 2; cell = kK; break;
    case 4: columns = 2; rows = 2; cell = 0.5f; break;
    case 8: columns = 2; rows = 4; cell = kH; break;
    default: break;
  }
  const float ah = r.areaTop - r.areaBottom, aw = r.areaRight - r.areaLeft;
  const bool pageRotated = r.pageRotated == 1;
  float p1 = s * cell * (pageRotated ? aw : ah), p2 = s * cell * (pageRotated ? ah : aw);
  if (n == 2 || n == 8) std::swap(p1, p2);
  const float tw = r.targetRight - r.targetLeft, th = r.targetTop - r.targetBottom;
  const float x = r.targetRotated == 1 ? th : tw, y = r.targetRotated == 1 ? tw : th;
  // Room left in the cell. For 4-up, a target 800 wide and a page 700 wide at s = 1 leave 800 / 2
  // - 350 = 50, so centring moves it by 25. An overflowing fixed zoom makes the room negative,
  // which reverses the shift.
  float sx = x / columns - p2, sy = y / rows - p1;
  if (g == 4) {
    sx /= 2;
    sy /= 2;
  }
  return Translation(dx * sx, dy * sy);
}

}  // namespace

// A rotated value other than 0 or 1 matches neither selector 1 nor 2.
int Layout_IsTurned(BYTE selector, LONG rotated) {
  return (selector == 1 && rotated == 1) || (selector == 2 && rotated == 0) || selector == 3 ? 1 : 0;
}

// Chains margin offset, optional half turn, scaled cell placement and alignment into one
// transform. The work is done on a copy because ShiftTarget changes the target; the caller's
// record stays as it was, and out is written only on success.
int Layout_GetPageTransform(LAYOUTXFORM* out, const LAYOUTREC* layout, LONG position, LONG side) {
  if (!out || !layout) return -1;
  auto* r = static_cast<LAYOUTREC*>(TZ_ALLOC(sizeof(LAYOUTREC)));
  if (!r) return -1;
  std::memcpy(r, layout, sizeof *r);

  LAYOUTXFORM t = Identity();
  const bool pageRotated = r->pageRotated == 1;
  const float h = pageRotated ? r->marginTermA : r->marginTermB;
  const float g = pageRotated ? r->marginTermC : r->marginTermA;
  Compose(&t, Translation(g - r->areaLeft, -(h - r->translateY0 + r->areaTop)));

  // Must come before FitScale, Build and Alignment, which all read the target edges it moves.
  if (r->bindingShiftKind != 0) ShiftTarget(r, side);

  // The half turn is about the centre of the area, so the area covers itself again: with edges at
  // 10 and 110, x = 10 goes to 110.
  if (Layout_IsTurned(r->turnSelector, r->pageRotated))
    Compose(&t, {-1, 0, 0, -1, r->areaLeft + r->areaRight, r->areaTop + r->areaBottom});

  const float s = FitScale(*r);

  // Each of the three forms brings the page's upper left corner, as it will lie, to the origin,
  // with the page running right and down from it. The first two add a quarter turn where page and
  // sheet orientation differ.
  LAYOUTXFORM cell = Identity();
  if (r->sheetLandscape == 0 && r->pageRotated == 1)
    Compose(&cell, {0, 1, -1, 0, r->areaTop, -r->areaRight});
  else if (r->sheetLandscape == 1 && r->pageRotated == 0)
    Compose(&cell, {0, -1, 1, 0, -r->areaBottom, r->areaLeft});
  else
    Compose(&cell, {1, 0, 0, 1, -r->areaLeft, -r->areaTop});
  // The offsets are scaled too, which equals composing with a plain scale after the move to the
  // origin.
  cell = {cell.a * s, cell.b * s, cell.c * s, cell.d * s, cell.e * s, cell.f * s};
  Compose(&cell, Build(CellBuilder(*r, position), *r));
  Compose(&t, cell);

  // Last, because the shift is measured in sheet units and must not be scaled or turned.
  Compose(&t, Alignment(*r, side, s));
  TZ_FREE(r);
  *out = t;
  return 0;
}

// Placement of tile n of a grid: the template moved back by the tile's
// position in whole cells.
int JobLayout_TileCell(LAYOUTXFORM* out, const TILEGRID* grid, LONG n) {
  if (!out || !grid || grid->columns <= 0 || grid->rows <= 0 || n < 0) return -1;
  if (n >= static_cast<LONG>(grid->columns) * grid->rows) return -1;
  // Tile 4 of a grid with 3 columns and 2 rows is column 1, row 1 in row order, but column 2, row
  // 0 in column order.
  const LONG column = grid->rowMajor ? n % grid->columns : n / grid->rows;
  const LONG row = grid->rowMajor ? n / grid->columns : n % grid->rows;
  const LONG x = grid->firstColumn + column * grid->columnStep;
  const LONG y = grid->firstRow + row * grid->rowStep;
  if (x < 0 || y < 0) return -1;
  // Walk the grid in its own order: the tile must be reached where it lies.
  auto passed = [](LONG at, LONG last, LONG step) { return step >= 0 ? at > last : at < last; };
  // The step count alone does not prove the tile exists. With 3 columns, step 1 and lastColumn 1,
  // tile 2 computes to column 2, row 0, while the walk wraps to column 0, row 1; the mismatch
  // returns -1.
  LONG cx = grid->firstColumn, cy = grid->firstRow;
  for (LONG k = 0; k < n; ++k) {
    if (grid->rowMajor) {
      cx += grid->columnStep;
      if (passed(cx, grid->lastColumn, grid->columnStep)) {
        cx = grid->firstColumn;
        cy += grid->rowStep;
      }
    } else {
      cy += grid->rowStep;
      if (passed(cy, grid->lastRow, grid->rowStep)) {
        cy = grid->firstRow;
        cx += grid->columnStep;
      }
    }
  }
  if (cx != x || cy != y) return -1;
  *out = grid->placement;
  // Rounding keeps tiles on whole units: e = 10.4 less two cells of 100 gives -190.
  out->e = std::round(out->e - static_cast<float>(x) * static_cast<float>(grid->cellWidth));
  out->f = std::round(out->f - static_cast<float>(y) * static_cast<float>(grid->cellHeight));
  return 0;
}

int Layout_FitToCell(const LAYOUTREQUEST* request, LAYOUTXFORM* transform) {
  if (!request || !transform) return -1;
  const LAYOUTREQUEST& q = *request;
  const float w = q.sourceRight - q.sourceLeft, h = q.sourceBottom - q.sourceTop;
  // Written as a negated comparison so that a NaN size is refused as well.
  if (!(w > 0) || !(h > 0) || q.scalePercent <= 0) return -1;
  const float s = static_cast<float>(q.scalePercent) / 100.0f;
  LAYOUTXFORM t = Translation(-q.sourceLeft, -q.sourceTop);
  // A turned page's top edge becomes its left edge; its own width (h here)
  // runs upwards from the bottom.
  if (q.orientation == 1) Compose(&t, {0, -1, 1, 0, 0, h});
  Compose(&t, {s, 0, 0, s, 0, 0});
  if (q.gutterMode == 1 || q.gutterMode == 2) {
    // The extent uses w and h as the page stands in the cell, so a turned page needs no swap here.
    // A width of 400 at 50 percent is 200 long: with the gutter at 300 the page starts there, or
    // at 100 when it ends at the gutter.
    const float extent = (q.gutterMode == 1 ? w : h) * s;
    const float at = (q.placementFlags & LAYOUT_BEFORE_GUTTER) ? q.gutterLine - extent : q.gutterLine;
    Compose(&t, q.gutterMode == 1 ? Translation(at, 0) : Translation(0, at));
  }
  *transform = t;
  return 0;
}

// The matrix applies after what the transform already does. A null argument changes nothing and
// still returns 0.
int Layout_ComposeTransform(LAYOUTXFORM* transform, const LAYOUTXFORM* matrix) {
  if (!transform || !matrix) return 0;
  Compose(transform, *matrix);
  return 0;
}

// Copies the six floats in the order a to f, so placement needs room for six.
int Layout_ExportTransform(const LAYOUTXFORM* transform, float* placement) {
  if (transform && placement) std::memcpy(placement, transform, sizeof(LAYOUTXFORM));
  return 0;
}

// Only moves the result by the rectangle's upper left corner; right and bottom serve to refuse an
// empty rectangle.
int JobOut_MapToOutputRect(LAYOUTXFORM* transform, const OUTPUTRECT* sheet) {
  if (!transform || !sheet) return -1;
  if (!(sheet->right > sheet->left) || !(sheet->bottom > sheet->top)) return -1;
  Compose(transform, Translation(sheet->left, sheet->top));
  return 0;
}
