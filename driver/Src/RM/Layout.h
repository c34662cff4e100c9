// Page layout records: the transform that maps a logical page onto its
// sheet and the layout record it is computed from.
#pragma once
#include <cstddef>

#include "platform/wintypes.h"

// (x, y) maps to (a x + c y + e, b x + d y + f).
struct LAYOUTXFORM {
  float a, b, c, d, e, f;
};
static_assert(sizeof(LAYOUTXFORM) == 24, "LAYOUTXFORM is six floats");

// Filled by the job control; page units, y grows upwards.
struct LAYOUTREC {
  float layoutOrigin;
  float translateY0;
  float areaLeft, areaTop, areaRight, areaBottom;
  float sheetWidth, sheetHeight;
  float targetLeft, targetTop, targetRight, targetBottom;
  BYTE turnSelector;  // 1 when rotated, 2 when not, 3 always, 0 never
  LONG fixedZoom;
  WORD zoomPercent;
  LONG pageRotated;
  LONG targetRotated;
  LONG sheetLandscape;
  LONG bindingSide;
  LONG nupOrder;
  WORD pagesPerSheet;
  LONG bindingShiftKind;
  float bindingShiftFront, bindingShiftBack;
  LONG shiftOneEdge;
  LONG alignment;
  float marginTermA, marginTermB, marginTermC;
  LONG reserved;
};
static_assert(sizeof(LAYOUTREC) == 120, "LAYOUTREC is 120 bytes");
static_assert(offsetof(LAYOUTREC, pageRotated) == 60 && offsetof(LAYOUTREC, targetRotated) == 64 &&
                  offsetof(LAYOUTREC, sheetLandscape) == 68 && offsetof(LAYOUTREC, bindingSide) == 72,
              "the orientation flags sit where the job control writes them");

// A grid of tiles over one enlarged page: the placement of the first
// tile, the tile size, and the positions and steps of columns and rows.
struct TILEGRID {
  LAYOUTXFORM placement;
  LONG cellWidth, cellHeight;
  SHORT firstColumn, lastColumn, lastRow, columnStep, firstRow, rowStep;
  SHORT columns, rows;
  SHORT rowMajor;
};

// What the fit step is asked: the source rectangle, its orientation, the
// gutter line with its mode, the scale and the placement flags. Units are
// the cell's pixels, y going down.
//  - The source rectangle is the part of the page as it stands in the cell:
//    with orientation 1 the page is turned a quarter counter-clockwise, so
//    the rectangle's width is the page's height (the caller swaps them).
//  - Gutter mode 1: a vertical gutter at x = gutterLine; mode 2: a
//    horizontal one at y = gutterLine; 0: none. The page starts at the
//    gutter, or ends there with LAYOUT_BEFORE_GUTTER.
struct LAYOUTREQUEST {
  float sourceLeft, sourceTop, sourceRight, sourceBottom;
  LONG orientation;
  float gutterLine;
  LONG gutterMode;
  LONG scalePercent;
  DWORD placementFlags;
};
constexpr DWORD LAYOUT_BEFORE_GUTTER = 0x1;

// Where an imposed cell lands on the sheet: sheet pixels, y going down.
struct OUTPUTRECT {
  float left, top, right, bottom;
};

// One cell of an imposed sheet as the imposition step describes it.
struct IMPOSECELL {
  float sourceLeft, sourceTop, sourceRight, sourceBottom;
  LONG turned;       // swap the source width and height
  LONG gutterSide;   // 1 or 2: the gutter runs between edgeA and edgeB; 0 none
  float edgeA, edgeB;
  LONG flipped;      // the cell is printed upside down
  float cellWidth, cellHeight;
  DWORD placementFlags;
  const OUTPUTRECT* sheet;  // the output rectangle the result is mapped into
};

// The transform of the page at position (from 1) on its sheet side (odd
// front, even back); 0, or -1 when the working copy cannot be made.
int Layout_GetPageTransform(LAYOUTXFORM* out, const LAYOUTREC* layout, LONG position, LONG side);
int Layout_IsTurned(BYTE selector, LONG rotated);
// The placement of tile n; -1 for a tile outside the grid or one the
// grid's own order does not reach where it lies.
int JobLayout_TileCell(LAYOUTXFORM* out, const TILEGRID* grid, LONG n);

// The imposition's steps. The fit maps the page into its cell (the cell's
// origin at 0, 0); -1 for a missing argument, an empty source or a scale
// that is not positive. The output step moves the result to its output
// rectangle; -1 without a sheet or for an empty rectangle.
int Layout_FitToCell(const LAYOUTREQUEST* request, LAYOUTXFORM* transform);
int Layout_ComposeTransform(LAYOUTXFORM* transform, const LAYOUTXFORM* matrix);
int Layout_ExportTransform(const LAYOUTXFORM* transform, float* placement);
int JobOut_MapToOutputRect(LAYOUTXFORM* transform, const OUTPUTRECT* sheet);
