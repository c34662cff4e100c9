// Band planes and band raster operations, and the integer plane geometry that
// breaks polygons into spans and cuts segments by a clip polygon.
#pragma once
#include "platform/wintypes.h"
#include "platform/devmode.h"
#include "platform/winddi.h"
#include "tiffpageinfo.h"

struct PDEV;
struct JOBDATA;

// blitState values (kept in JOBDATA) that concern the band layer.
constexpr LONG BLIT_XOR_FILL = 3;
constexpr LONG BLIT_XOR_IMAGE_ROWS = 4;

// The band layer's part of the job output context; JOBDATA's band pointer
// names it. The drawing layer owns the block and the brush buffers.
struct BANDSCRATCH {
  LONG blitState;  // unused: JOBDATA's blitState is the one read
  // The area saved for a fill with XOR: page origin, size after clamping to
  // the plane. The band layer frees both copies.
  BYTE* savedTarget;
  BYTE* savedOther;
  LONG savedLeft;
  LONG savedTop;
  LONG savedBitOffset;
  LONG savedBytesPerRow;
  LONG savedWidth;
  LONG savedRows;
  BYTE brushPattern[72];  // 24 x 24, 3 bytes a row
  BYTE* brushBitmap;      // rows padded to whole bytes
  LONG brushBitmapWidth;
  LONG brushBitmapHeight;
  // The complex clip region as a polygon.
  POINTL* clipPoints;
  LONG clipPointCapacity;
  LONG clipPointCount;
};

// The eight drawing-state words of the page record, by index.
enum : int {
  CMDBND_POLARITY = 0,    // 1 normal, 2 inverted (0 counts as 1)
  CMDBND_RASTER_OP = 1,   // 1 OR, 2 AND, 3 XOR, 4 COPY (0 counts as 4)
  CMDBND_GRAY_LEVEL = 2,  // 0 black .. 255 white
  CMDBND_BACKGROUND = 3,  // -1 none
  CMDBND_SOLID_COLOR = 4, // 0x00BBGGRR
  CMDBND_PATTERN_KIND = 5 // 0 solid, 1 brush 24 x 24, 2-7 hatches, 12 bitmap brush
};
inline int32_t& CmdBnd_State(TIFFPAGEINFO* page, int index) {
  return reinterpret_cast<int32_t&>(page->drawState[index]);
}

constexpr LONG CMDBND_OR = 1;
constexpr LONG CMDBND_AND = 2;
constexpr LONG CMDBND_XOR = 3;
constexpr LONG CMDBND_COPY = 4;

// Spans and rows: y relative to the band, x in page pixels.
int CmdBnd_FillSpan(JOBDATA* jobData, LONG x, LONG y, LONG width);
int CmdBnd_PutRow(JOBDATA* jobData, LONG x, LONG y, LONG width, LONG height, const BYTE* sourceRow, LONG sourceStride, LONG mode);
int CmdBnd_PutRowClipped(JOBDATA* jobData, LONG x, LONG y, LONG width, LONG height, const BYTE* sourceRow, LONG sourceStride, LONG clipLeft, LONG clipRight, LONG mode);
// Rows one below the other from row y, each drawn as the calls above draw
// it: `rows` spans of one x and width, or `rows` rows of a bitmap `stride`
// bytes apart (the clipped form keeps to clipLeft .. clipRight). What is the
// same on every row is worked out once where it can be (one plane, no
// screen, no saved XOR area); else row by row. The rows drawn.
int CmdBnd_FillRows(JOBDATA* jobData, LONG x, LONG y, LONG width, LONG rows);
int CmdBnd_PutRows(JOBDATA* jobData, LONG x, LONG y, LONG width, LONG rows, const BYTE* source, LONG stride, LONG mode);
int CmdBnd_PutRowsClipped(JOBDATA* jobData, LONG x, LONG y, LONG width, LONG rows, const BYTE* source, LONG stride,
                          LONG clipLeft, LONG clipRight, LONG mode);
int CmdBnd_SetSolidColor(JOBDATA* jobData, BYTE red, BYTE green, BYTE blue);
int CmdBnd_SetBackgroundColor(JOBDATA* jobData, BYTE red, BYTE green, BYTE blue);
int CmdBnd_SetPatternColor(JOBDATA* jobData, BYTE red, BYTE green, BYTE blue);
int CmdBnd_SetGrayLevel(JOBDATA* jobData, LONG level);
int CmdBnd_ClearBackground(JOBDATA* jobData);
int CmdBnd_SetPatternKind(JOBDATA* jobData, LONG kind);
int CmdBnd_SetRasterMode(JOBDATA* jobData, char polarityLetter, char opLetter);
// 1 saved (or nothing of the area lies on the plane), 0 no memory: the XOR
// fill then works against the plane as it is.
int CmdBnd_SaveArea(JOBDATA* jobData, const POINTL* topLeft, const POINTL* bottomRight);
int CmdBnd_FreeSavedArea(JOBDATA* jobData);
int CmdBnd_SelectPlanes(JOBDATA* jobData, TIFFPAGEINFO* page, LONG mode);
int CmdBnd_IsSolidOnBlackPlane(const TIFFPAGEINFO* page, LONG level);
int CmdBnd_IsSolidOnColorPlane(const TIFFPAGEINFO* page, LONG level, BOOL isRow);
DWORD CmdBnd_GetPatternColor(JOBDATA* jobData);
const BYTE* CmdBnd_GetHalftone(TIFFPAGEINFO* page, LONG level, LONG* widthBytes, LONG* rows);
int CmdBnd_IsColorPlaneColor(JOBDATA* jobData, DWORD color);
// Gray level of a colour: (300 r + 590 g + 110 b) / 999.6, truncated.
LONG CmdBnd_Luminance(BYTE red, BYTE green, BYTE blue);

// Geometry.
// Smallest and largest x and y of at least one point (right and bottom inclusive).
RECTL CmdBnd_PolygonExtent(const POINTL* points, LONG count);
int CmdBnd_FillPolygon(JOBDATA* jobData, const POINTL* points, LONG count, const RECTL* bounds, LONG maxRuns);
int CmdBnd_ClipSegment(const RECTL* segment, const POINTL* points, LONG count, LONG* insideCount, RECTL* insidePieces, LONG* boundaryCount, RECTL* boundaryPieces);
int CmdBnd_ClipSegmentToPolygon(RECTL* segment, const POINTL* points, LONG count);
int CmdBnd_ClipBoxToRect(CLIPOBJ* clip, RECTL* box);
int CmdBnd_IntersectBoxes(const RECTL* boxA, const RECTL* boxB, RECTL* overlap, LONG* kind);
int CmdBnd_PointInPolygon(const POINTL* point, const POINTL* points, LONG count);
int CmdBnd_PointInPolygonBox(const POINTL* point, const POINTL* points, LONG count);
int CmdBnd_IntersectSegments(const RECTL* a, const RECTL* b, POINTL* point);
int CmdBnd_Direction(const RECTL* segment);
int CmdBnd_NormalizeAxis(RECTL* segment);
void CmdBnd_NormalizeLeftToRight(RECTL* segment);
int CmdBnd_OffsetSegment(RECTL* segment, LONG d);
int CmdBnd_StepAlongSegment(const POINTL* point, const RECTL* segment, LONG d, POINTL* out);
LONG CmdBnd_Distance(const POINTL* p, const POINTL* q);
LONG CmdBnd_CountPathPoints(PATHOBJ* path, const BYTE* records, LONG count);
int CmdBnd_AllocClipPoints(PDEV* pdev, LONG capacity);
int CmdBnd_FreeClipPoints(PDEV* pdev);
