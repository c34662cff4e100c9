// Band raster operations: the drawing scratch the drawing layer keeps in the
// job output context while it composes into the band planes.
#pragma once
#include "platform/wintypes.h"

// blitState values that concern the band layer.
constexpr LONG BLIT_XOR_FILL = 3;
constexpr LONG BLIT_XOR_IMAGE_ROWS = 4;

struct BANDSCRATCH {
  LONG blitState;
  // The area saved for a fill with XOR; the drawing layer frees savedOther.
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
};

// Not built yet: each answers as with nothing asked of it, and fails
// where it would have to produce output.
#include "platform/devmode.h"
#include "platform/winddi.h"
#include "tiffpageinfo.h"
struct PDEV;
struct JOBDATA;

int CmdBnd_FillSpan(JOBDATA* jobData, LONG x, LONG y, LONG width);
int CmdBnd_PutRow(JOBDATA* jobData, LONG x, LONG y, LONG width, LONG height, const BYTE* sourceRow, LONG sourceStride, LONG mode);
int CmdBnd_PutRowClipped(JOBDATA* jobData, LONG x, LONG y, LONG width, LONG height, const BYTE* sourceRow, LONG sourceStride, LONG clipLeft, LONG clipRight, LONG mode);
int CmdBnd_SetSolidColor(JOBDATA* jobData, BYTE red, BYTE green, BYTE blue);
int CmdBnd_SetBackgroundColor(JOBDATA* jobData, BYTE red, BYTE green, BYTE blue);
int CmdBnd_SetPatternColor(JOBDATA* jobData, BYTE red, BYTE green, BYTE blue);
int CmdBnd_SetGrayLevel(JOBDATA* jobData, LONG level);
int CmdBnd_ClearBackground(JOBDATA* jobData);
int CmdBnd_SetPatternKind(JOBDATA* jobData, LONG kind);
int CmdBnd_SetRasterMode(JOBDATA* jobData, char polarityLetter, char opLetter);
int CmdBnd_SaveArea(JOBDATA* jobData, const POINTL* topLeft, const POINTL* bottomRight);
int CmdBnd_FreeSavedArea(JOBDATA* jobData);
int CmdBnd_SelectPlanes(JOBDATA* jobData, TIFFPAGEINFO* page, LONG mode);
int CmdBnd_IsSolidOnBlackPlane(LONG level);
int CmdBnd_IsSolidOnColorPlane(LONG level, BOOL isRow);
DWORD CmdBnd_GetPatternColor(JOBDATA* jobData);
const BYTE* CmdBnd_GetHalftone(TIFFPAGEINFO* page, LONG level, LONG* widthBytes, LONG* rows);
int CmdBnd_IsColorPlaneColor(JOBDATA* jobData, DWORD color);
int CmdBnd_FillPolygon(JOBDATA* jobData, const POINTL* points, LONG count, const RECTL* bounds, LONG maxRuns);
int CmdBnd_ClipSegment(const RECTL* segment, const POINTL* points, LONG count, LONG* insideCount, RECTL* insidePieces, LONG* boundaryCount, RECTL* boundaryPieces);
int CmdBnd_ClipSegmentToPolygon(RECTL* segment, const POINTL* points, LONG count);
int CmdBnd_ClipBoxToRect(CLIPOBJ* clip, RECTL* box);
int CmdBnd_IntersectBoxes(const RECTL* boxA, const RECTL* boxB, RECTL* overlap, LONG* kind);
int CmdBnd_PointInPolygon(const POINTL* point, const POINTL* points, LONG count);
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
