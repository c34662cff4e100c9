// Paths and lines.
#pragma once
#include "platform/wintypes.h"

// Not built yet: each answers as with nothing asked of it, and fails
// where it would have to produce output.
#include "platform/winddi.h"
struct PDEV;
struct JOBDATA;

BOOL Path_Draw(SURFOBJ* target, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform, BRUSHOBJ* pen, LINEATTRS* line, BRUSHOBJ* fill, POINTL* brushOrigin, ULONG mix, FLONG options, LONG kind);
BOOL Line_DrawSolid(PDEV* pdev, const RECTL* segment, const RECTL* clipBounds, LONG width);
BOOL Line_DrawStyled(PDEV* pdev, const RECTL* segment, const RECTL* clipBounds, LONG width, LINEATTRS* line, void* styleState);
int Span_FillClipped(JOBDATA* jobData, const RECTL* rect, LONG x, LONG y, LONG length);
LONG Point_Append(const POINTL* point, POINTL* list, LONG count, LONG capacity);
