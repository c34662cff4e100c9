// Text on the banding surface. Not drawn yet: every call fails.
#include "DrvEntries.h"

BOOL DrvTextOut(SURFOBJ*, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*, BRUSHOBJ*, POINTL*, ULONG) {
  return FALSE;
}
