// Bit-block transfers on the banding surface. Not drawn yet: every call
// fails, so no page can come out short of what it was asked to show.
#include "DrvEntries.h"

BOOL DrvBitBlt(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*, POINTL*, BRUSHOBJ*, POINTL*,
               ULONG) {
  return FALSE;
}

BOOL DrvCopyBits(SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*) { return FALSE; }

BOOL DrvStretchBlt(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*, POINTL*, RECTL*, RECTL*,
                   POINTL*, ULONG) {
  return FALSE;
}

BOOL DrvStretchBltROP(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*, POINTL*, RECTL*, RECTL*,
                      POINTL*, ULONG, BRUSHOBJ*, DWORD) {
  return FALSE;
}

// Stand-ins until each function is built: nothing asked gives the neutral
// answer, anything that would reach the output fails.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include "BITBLT.h"
#include "JOBDATA.h"
#include "ColorCnv.h"
#include "DRAWDDD.h"
#include "Enable.h"
#include "platform/winmem.h"

BOOL Blt_Rop(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, RECTL*, POINTL*, POINTL*, BRUSHOBJ*, POINTL*, ULONG) { return FALSE; }
BOOL Blt_DrawSource(PDEV*, CLIPOBJ*, SURFOBJ*, SURFOBJ*, const SIZEL*, POINTL*, POINTL*, RECTL*, XLATEOBJ*, BRUSHOBJ*, POINTL*, LONG, ULONG) { return FALSE; }
BOOL Blt_PutCaptured(PDEV*, RECTL*, CLIPOBJ*) { return TRUE; }
BOOL Blt_CopyCaptured(PDEV*, BYTE** plane0, BYTE** colorPlane, BOOL) { if (plane0) *plane0 = nullptr; if (colorPlane) *colorPlane = nullptr; return FALSE; }
