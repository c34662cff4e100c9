// Paths and lines: strokes and polygon fills drawn into the band by the
// driver's own line rasteriser, or handed back to the engine.
#pragma once
#include "platform/wintypes.h"
#include "platform/winddi.h"

struct PDEV;
struct JOBDATA;

// Kinds of Path_Draw.
constexpr LONG PATH_STROKE = 1;
constexpr LONG PATH_FILL = 2;
constexpr LONG PATH_STROKE_AND_FILL = 3;

// Where a styled stroke stands: the style element and what is left of it.
// It runs on from segment to segment of one path.
struct LINESTYLESTATE {
  LONG index;
  LONG remaining;
};

// The style array of one stroke, in pixels (a working copy: the engine's
// array is left as it was).
struct LINESTYLE {
  const FLOAT_LONG* elements;
  ULONG count;
  BOOL geometric;  // elements are floats
};

BOOL Path_Draw(SURFOBJ* target, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform, BRUSHOBJ* pen, LINEATTRS* line,
               BRUSHOBJ* fill, POINTL* brushOrigin, ULONG mix, FLONG options, LONG kind);
// The stroke's line width in pixels.
LONG Path_LineWidth(PDEV* pdev, const LINEATTRS* line);
// Thin lines drawn lighter or black as the job asks.
void Path_ReducePen(PDEV* pdev, LONG width);
// segment: x0, y0, x1, y1 in pixels (y within the band); clipBounds:
// right and bottom exclusive.
BOOL Line_DrawSolid(PDEV* pdev, const RECTL* segment, const RECTL* clipBounds, LONG width);
BOOL Line_DrawStyled(PDEV* pdev, const RECTL* segment, const RECTL* clipBounds, LONG width, const LINESTYLE* style,
                     LINESTYLESTATE* state);
int Span_FillClipped(JOBDATA* jobData, const RECTL* rect, LONG x, LONG y, LONG length);
LONG Point_Append(const RECTL* segment, POINTL* list, LONG count, LONG capacity);
