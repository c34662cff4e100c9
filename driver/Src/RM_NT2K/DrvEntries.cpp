// The banding entries, which hand their work to the band control, and the
// device-font queries.
#include "DrvEntries.h"

#include "Ctrl_Bnd.h"
#include "Enable.h"
#include "QuryFont.h"
#include "platform/winerror.h"

namespace {

// The banding entries and three of the font queries turn the engine's handle back into the device
// record, have Enable_IsValidPdev check it and only then pass the call on. A record that fails the
// check ends the call with that entry's own failure value: FALSE, null or -1. Banding reaches the
// record through the surface, so a null surface becomes a null record for the check to judge,
// while the font queries get the handle itself. DrvQueryAdvanceWidths can succeed before the
// check, and DrvGetGlyphMode needs no record.
PDEV* pdev_of(SURFOBJ* pso) { return pso ? reinterpret_cast<PDEV*>(pso->dhpdev) : nullptr; }
PDEV* pdev_of(DHPDEV dhpdev) { return reinterpret_cast<PDEV*>(dhpdev); }

}  // namespace

// A document whose start failed gets no bands.
BOOL DrvStartBanding(SURFOBJ* pso, POINTL* pptl) {
  PDEV* pdev = pdev_of(pso);
  if (!Enable_IsValidPdev(pdev)) return FALSE;
  if (!pptl || (pdev->ddiFlags & DDI_DOC_FAILED)) return FALSE;
  return CtrlBnd_StartBanding(pdev, pptl);
}

BOOL DrvNextBand(SURFOBJ* pso, POINTL* pptl) {
  PDEV* pdev = pdev_of(pso);
  if (!Enable_IsValidPdev(pdev)) return FALSE;
  if (!pptl || (pdev->ddiFlags & DDI_DOC_FAILED)) return FALSE;
  return CtrlBnd_NextBand(pdev, pptl);
}

// Device-font queries: a bad record sets ERROR_INVALID_PARAMETER.
PVOID DrvQueryFont(DHPDEV dhpdev, uintptr_t, ULONG iFace, uintptr_t* pid) {
  PDEV* pdev = pdev_of(dhpdev);
  if (!Enable_IsValidPdev(pdev)) return nullptr;
  return QuryFont_QueryFont(pdev, iFace, pid);
}

PVOID DrvQueryFontTree(DHPDEV dhpdev, uintptr_t, ULONG iFace, ULONG iMode, uintptr_t* pid) {
  PDEV* pdev = pdev_of(dhpdev);
  if (!Enable_IsValidPdev(pdev)) return nullptr;
  return QuryFont_QueryFontTree(pdev, iFace, iMode, pid);
}

LONG DrvQueryFontData(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH hg, GLYPHDATA* pgd, PVOID pv, ULONG cjSize) {
  PDEV* pdev = pdev_of(dhpdev);
  if (!Enable_IsValidPdev(pdev)) return -1;
  return QuryFont_QueryFontData(pdev, pfo, iMode, hg, pgd, pv, cjSize);
}

BOOL DrvQueryAdvanceWidths(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH* phg, PVOID pvWidths, ULONG cGlyphs) {
  // No glyphs means nothing to write, so this succeeds before the record or a pointer is looked
  // at.
  if (cGlyphs == 0) return TRUE;
  PDEV* pdev = pdev_of(dhpdev);
  if (!Enable_IsValidPdev(pdev)) return FALSE;
  return QuryFont_QueryAdvanceWidths(pdev, pfo, iMode, phg, static_cast<USHORT*>(pvWidths), cGlyphs);
}

ULONG DrvGetGlyphMode(DHPDEV, FONTOBJ*) { return QuryFont_GetGlyphMode(); }

