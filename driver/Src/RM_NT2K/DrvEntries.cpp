// Entries whose work is not built yet. Each answers as its own code does
// when asked for nothing, and fails where it would have to produce output.
#include "DrvEntries.h"

#include "ESCAPE.h"
#include "Enable.h"
#include "platform/winerror.h"

namespace {

PDEV* pdev_of(SURFOBJ* pso) { return pso ? reinterpret_cast<PDEV*>(pso->dhpdev) : nullptr; }

}  // namespace

BOOL DrvStartBanding(SURFOBJ* pso, POINTL*) {
  Enable_IsValidPdev(pdev_of(pso));
  return FALSE;
}

BOOL DrvNextBand(SURFOBJ* pso, POINTL*) {
  Enable_IsValidPdev(pdev_of(pso));
  return FALSE;
}

ULONG DrvEscape(SURFOBJ* pso, ULONG, ULONG, PVOID, ULONG, PVOID) {
  Enable_IsValidPdev(pdev_of(pso));
  return 0;
}

PVOID DrvQueryFont(DHPDEV, uintptr_t, ULONG, uintptr_t*) { return nullptr; }

PVOID DrvQueryFontTree(DHPDEV, uintptr_t, ULONG, ULONG, uintptr_t*) { return nullptr; }

LONG DrvQueryFontData(DHPDEV, FONTOBJ*, ULONG, HGLYPH, GLYPHDATA*, PVOID, ULONG) { return -1; }

BOOL DrvQueryAdvanceWidths(DHPDEV, FONTOBJ*, ULONG, HGLYPH*, PVOID, ULONG) { return FALSE; }

ULONG DrvGetGlyphMode(DHPDEV, FONTOBJ*) { return FO_GLYPHBITS; }

