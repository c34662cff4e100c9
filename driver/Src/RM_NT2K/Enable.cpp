#include "Enable.h"

#include <cstring>

#include "DrvEntries.h"
#include "JOBDATA.h"
#include "cCom.h"
#include "platform/winerror.h"
#include "platform/winsync.h"

namespace {

constexpr DWORD kBadDriverLevel = 119;  // ERROR_BAD_DRIVER_LEVEL
constexpr ULONG kDriverVersion = 0x20000;

CRITICAL_SECTION g_deviceLock;
CRITICAL_SECTION g_spareLock;
bool g_locksMade = false;

// The engine's table, in the order the engine is handed it.
const DRVFN kEntries[] = {
    {INDEX_DrvEnablePDEV, reinterpret_cast<PFN>(DrvEnablePDEV)},
    {INDEX_DrvResetPDEV, reinterpret_cast<PFN>(DrvResetPDEV)},
    {INDEX_DrvCompletePDEV, reinterpret_cast<PFN>(DrvCompletePDEV)},
    {INDEX_DrvDisablePDEV, reinterpret_cast<PFN>(DrvDisablePDEV)},
    {INDEX_DrvEnableSurface, reinterpret_cast<PFN>(DrvEnableSurface)},
    {INDEX_DrvDisableSurface, reinterpret_cast<PFN>(DrvDisableSurface)},
    {INDEX_DrvBitBlt, reinterpret_cast<PFN>(DrvBitBlt)},
    {INDEX_DrvStretchBlt, reinterpret_cast<PFN>(DrvStretchBlt)},
    {INDEX_DrvCopyBits, reinterpret_cast<PFN>(DrvCopyBits)},
    {INDEX_DrvTextOut, reinterpret_cast<PFN>(DrvTextOut)},
    {INDEX_DrvQueryFont, reinterpret_cast<PFN>(DrvQueryFont)},
    {INDEX_DrvQueryFontTree, reinterpret_cast<PFN>(DrvQueryFontTree)},
    {INDEX_DrvQueryFontData, reinterpret_cast<PFN>(DrvQueryFontData)},
    {INDEX_DrvQueryAdvanceWidths, reinterpret_cast<PFN>(DrvQueryAdvanceWidths)},
    {INDEX_DrvSendPage, reinterpret_cast<PFN>(DrvSendPage)},
    {INDEX_DrvStrokePath, reinterpret_cast<PFN>(DrvStrokePath)},
    {INDEX_DrvFillPath, reinterpret_cast<PFN>(DrvFillPath)},
    {INDEX_DrvStrokeAndFillPath, reinterpret_cast<PFN>(DrvStrokeAndFillPath)},
    {INDEX_DrvRealizeBrush, reinterpret_cast<PFN>(DrvRealizeBrush)},
    {INDEX_DrvStartPage, reinterpret_cast<PFN>(DrvStartPage)},
    {INDEX_DrvStartDoc, reinterpret_cast<PFN>(DrvStartDoc)},
    {INDEX_DrvEscape, reinterpret_cast<PFN>(DrvEscape)},
    {INDEX_DrvEndDoc, reinterpret_cast<PFN>(DrvEndDoc)},
    {INDEX_DrvGetGlyphMode, reinterpret_cast<PFN>(DrvGetGlyphMode)},
    {INDEX_DrvStartBanding, reinterpret_cast<PFN>(DrvStartBanding)},
    {INDEX_DrvNextBand, reinterpret_cast<PFN>(DrvNextBand)},
};
static_assert(sizeof kEntries / sizeof kEntries[0] == 26, "the engine gets 26 entries");

}  // namespace

bool Enable_IsValidPdev(const PDEV* pdev) {
  if (!pdev || pdev->signature != PDEV_SIGNATURE || pdev->signatureEnd != PDEV_SIGNATURE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return true;
}

BOOL DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded) {
  if (iEngineVersion < kDriverVersion || cj < sizeof(DRVENABLEDATA) || !pded) {
    SetLastError(kBadDriverLevel);
    return FALSE;
  }
  pded->iDriverVersion = kDriverVersion;
  pded->c = sizeof kEntries / sizeof kEntries[0];
  pded->pdrvfn = const_cast<DRVFN*>(kEntries);
  if (!g_locksMade) {
    InitializeCriticalSection(&g_deviceLock);
    InitializeCriticalSection(&g_spareLock);
    g_locksMade = true;
  }
  // The device fonts' glyph set is not built yet: nothing to make.
  return TRUE;
}

void DrvDisableDriver() {
  if (g_locksMade) {
    DeleteCriticalSection(&g_deviceLock);
    DeleteCriticalSection(&g_spareLock);
    g_locksMade = false;
  }
}

// Enabling needs the data-file reader, the settings merge and the form
// geometry; until they exist a device record cannot be made.
DHPDEV DrvEnablePDEV(DEVMODEW*, WCHAR*, ULONG, HSURF*, ULONG, ULONG*, ULONG, DEVINFO*, HDEV, WCHAR*,
                     HANDLE) {
  return nullptr;
}

void DrvCompletePDEV(DHPDEV dhpdev, HDEV hdev) {
  PDEV* pdev = reinterpret_cast<PDEV*>(dhpdev);
  if (Enable_IsValidPdev(pdev)) pdev->hdev = hdev;
}

BOOL DrvResetPDEV(DHPDEV dhpdevOld, DHPDEV dhpdevNew) {
  PDEV* oldPdev = reinterpret_cast<PDEV*>(dhpdevOld);
  PDEV* newPdev = reinterpret_cast<PDEV*>(dhpdevNew);
  if (!Enable_IsValidPdev(oldPdev) || !Enable_IsValidPdev(newPdev)) return FALSE;
  // Without a started document there is no job to carry over.
  if (!(oldPdev->ddiFlags & DDI_DOC_STARTED)) return TRUE;
  return FALSE;
}

void DrvDisablePDEV(DHPDEV dhpdev) {
  PDEV* pdev = reinterpret_cast<PDEV*>(dhpdev);
  if (!pdev || pdev->signature != PDEV_SIGNATURE || pdev->signatureEnd != PDEV_SIGNATURE) return;
  // No record is ever made while enabling is a stand-in.
}

BOOL DrvQueryDriverInfo(DWORD dwMode, PVOID pBuffer, DWORD cbBuf, DWORD* pcbNeeded) {
  if (dwMode != 1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (pcbNeeded) *pcbNeeded = sizeof(DWORD);
  if (!pBuffer || cbBuf < sizeof(DWORD)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  const DWORD attributes = 1;
  std::memcpy(pBuffer, &attributes, sizeof attributes);
  return TRUE;
}

JOBSETTINGS* Pdev_GetSettings(PDEV* pdev) { return &pdev->settings; }
PRINTERDATA* Pdev_GetPrinterData(PDEV* pdev) { return pdev->printerData; }
HANDLE Pdev_GetPrinter(PDEV* pdev) { return pdev->printer; }
HANDLE Pdev_GetOutputPrinter(PDEV* pdev) { return pdev->jobData ? pdev->jobData->printer : nullptr; }
DWORD Pdev_GetPaperKinds(PDEV* pdev) { return pdev->paperKinds; }
const WCHAR* Pdev_GetDocName(PDEV* pdev) { return pdev->docName; }

// Stand-ins until each function is built: nothing asked gives the neutral
// answer, anything that would reach the output fails.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include "Enable.h"
#include "JOBDATA.h"
#include "ColorCnv.h"
#include "DRAWDDD.h"
#include "Enable.h"
#include "platform/winmem.h"

LONG Enable_GetItemInt(PDEV*, WORD) { return 0; }
intptr_t Enable_GetItemPointer(PDEV*, WORD) { return 0; }
WORD Enable_GetItemU16(PDEV*, WORD) { return 0; }
ULONG Enable_PickHalftonePatternSize(LONG, LONG, BOOL) { return 0; }
int Enable_CustomImageableArea(PDEV*, LONG, LONG, FORMGEOMETRY*) { return 0; }
