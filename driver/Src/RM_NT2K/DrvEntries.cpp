// The banding entries, which hand their work to the band control, and the
// entries whose work is not built yet. Those answer as their own code does
// when asked for nothing, and fail where they would have to produce output.
#include "DrvEntries.h"

#include "Ctrl_Bnd.h"
#include "Enable.h"
#include "platform/winerror.h"

namespace {

PDEV* pdev_of(SURFOBJ* pso) { return pso ? reinterpret_cast<PDEV*>(pso->dhpdev) : nullptr; }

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

PVOID DrvQueryFont(DHPDEV, uintptr_t, ULONG, uintptr_t*) { return nullptr; }

PVOID DrvQueryFontTree(DHPDEV, uintptr_t, ULONG, ULONG, uintptr_t*) { return nullptr; }

LONG DrvQueryFontData(DHPDEV, FONTOBJ*, ULONG, HGLYPH, GLYPHDATA*, PVOID, ULONG) { return -1; }

BOOL DrvQueryAdvanceWidths(DHPDEV, FONTOBJ*, ULONG, HGLYPH*, PVOID, ULONG) { return FALSE; }

ULONG DrvGetGlyphMode(DHPDEV, FONTOBJ*) { return FO_GLYPHBITS; }

