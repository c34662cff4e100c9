// Text on the banding surface. Not drawn yet: every call fails.
#include "DrvEntries.h"

BOOL DrvTextOut(SURFOBJ*, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*, BRUSHOBJ*, POINTL*, ULONG) {
  return FALSE;
}

// Stand-ins until each function is built: nothing asked gives the neutral
// answer, anything that would reach the output fails.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include "TEXTOUT.h"
#include "JOBDATA.h"
#include "ColorCnv.h"
#include "DRAWDDD.h"
#include "Enable.h"
#include "platform/winmem.h"

BOOL Text_Opaque(PDEV*, RECTL*, BRUSHOBJ*, POINTL*, ULONG) { return FALSE; }
BOOL Text_Draw(PDEV*, BRUSHOBJ*, STROBJ*, FONTOBJ*, ULONG, CLIPOBJ*) { return FALSE; }
BOOL Text_Extra(PDEV*, RECTL*, BRUSHOBJ*, POINTL*, ULONG) { return FALSE; }
BOOL Text_DrawRun(PDEV*, BRUSHOBJ*, ULONG, GLYPHPOS*, FONTOBJ*, STROBJ*, const WCHAR*, ULONG, CLIPOBJ*) { return FALSE; }
BOOL Text_PutGlyph(PDEV*, FONTOBJ*, GLYPHPOS*, CLIPOBJ*) { return FALSE; }
BOOL Text_ConvertColor(PDEV*, DWORD, BYTE*, LONG) { return FALSE; }
BOOL Font_HeightInPoints(PDEV*, FONTOBJ*, LONG* height) { if (height) *height = 0; return FALSE; }
