// Paths and lines on the banding surface. Not drawn yet: every call fails.
#include "DrvEntries.h"

BOOL DrvStrokePath(SURFOBJ*, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, POINTL*, LINEATTRS*, ULONG) { return FALSE; }

BOOL DrvFillPath(SURFOBJ*, PATHOBJ*, CLIPOBJ*, BRUSHOBJ*, POINTL*, ULONG, FLONG) { return FALSE; }

BOOL DrvStrokeAndFillPath(SURFOBJ*, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, LINEATTRS*, BRUSHOBJ*, POINTL*, ULONG,
                          FLONG) {
  return FALSE;
}

// Stand-ins until each function is built: nothing asked gives the neutral
// answer, anything that would reach the output fails.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include "PATHS.h"
#include "JOBDATA.h"
#include "ColorCnv.h"
#include "DRAWDDD.h"
#include "Enable.h"
#include "platform/winmem.h"

BOOL Path_Draw(SURFOBJ*, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, LINEATTRS*, BRUSHOBJ*, POINTL*, ULONG, FLONG, LONG) { return FALSE; }
BOOL Line_DrawSolid(PDEV*, const RECTL*, const RECTL*, LONG) { return FALSE; }
BOOL Line_DrawStyled(PDEV*, const RECTL*, const RECTL*, LONG, LINEATTRS*, void*) { return FALSE; }
int Span_FillClipped(JOBDATA*, const RECTL*, LONG, LONG, LONG) { return 0; }
LONG Point_Append(const POINTL*, POINTL*, LONG, LONG) { return -1; }
