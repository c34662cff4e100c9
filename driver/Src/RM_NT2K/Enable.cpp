/*
 * Brings a printer device up and down for the graphics engine and describes it to that engine.
 * DrvEnableDriver hands out the entry table and makes the locks and the glyph set that devices
 * need; DrvEnablePDEV then builds one PDEV per device in a fixed order: DMA library, data file,
 * font tables, merged settings, forms, and last the GDIINFO and DEVINFO answers. DrvResetPDEV
 * moves a running job from one PDEV to its successor, and DrvDisablePDEV takes a device apart. The
 * device count and library loading are shared by all devices and guarded by g_deviceLock. Paper
 * sizes are handled in tenths of a millimetre and stored in forms at 18432 units per inch.
 */
#include "Enable.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "CdddFInf.h"
#include "CdmDdmCheck.h"
#include "CdmDdmMerge.h"
#include "Ctrl_Bnd.h"
#include "DAccess.h"
#include "DRAWDDD.h"
#include "DrvEntries.h"
#include "ESCAPE.h"
#include "JCTL_PDL.h"
#include "JOBDATA.h"
#include "JOBOUTP.h"
#include "QuryFont.h"
#include "TzDmItem.h"
#include "TzForm.h"
#include "TzPD.h"
#include "TzPrinterData.h"
#include "TzRegdat.h"
#include "TzLibSvc.h"
#include "cCom.h"
#include "pesc_PDL.h"
#include "psmem.h"
#include "platform/winerror.h"
#include "platform/winsync.h"

namespace {

constexpr DWORD kBadDriverLevel = 119;  // ERROR_BAD_DRIVER_LEVEL
constexpr ULONG kDriverVersion = 0x20000;

CRITICAL_SECTION g_deviceLock;
CRITICAL_SECTION g_spareLock;
// Doubles as the mark that the driver is enabled: DrvEnablePDEV refuses to work while it is false,
// because it enters g_deviceLock early on.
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
// DrvEnableDriver computes the count it reports from the same expression, so a row added or
// dropped has to be matched here before the build passes.
static_assert(sizeof kEntries / sizeof kEntries[0] == 26, "the engine gets 26 entries");


HMODULE g_module = nullptr;  // the string table beside the module
FD_GLYPHSET* g_defaultGlyphSet = nullptr;  // device fonts' glyph set, driver enable to disable
// Counts devices that came up completely. A failed DrvEnablePDEV never raises it, so FailEnable
// leaves it alone. Change it only under g_deviceLock.
LONG g_deviceCount = 0;

// Attach and detach: the module's own path, its string table and the
// resource module; the leak report at unload.
struct ModuleEntry {
  // Tells a handle obtained by the constructor from one given through Enable_SetModuleHandle;
  // without it the destructor returns early and frees no library.
  bool attached = false;
  ModuleEntry() {
    g_module = TzPD_AttachModule(reinterpret_cast<const void*>(&DrvEnableDriver));
    if (!g_module) return;  // a program linking the objects sets its own
    attached = true;
  }
  ~ModuleEntry() {
    if (!attached) return;
    // The module paths are released ahead of the leak report, and the module handle is given up
    // only after both.
    TzPD_ReleaseModulePaths();
    psmem_ReportLeaks(g_deviceCount);
    FreeLibrary(g_module);
    g_module = nullptr;
  }
};
ModuleEntry g_moduleEntry;

// Scale in percent, where zero or a negative value means 100. Callers may therefore divide by the
// result.
LONG ScaleOf(PDEV* pdev) {
  const SHORT scale = pdev->settings.devmode.dm.dmScale;
  return scale > 0 ? scale : 100;
}

// Returns 0 for an item that can't be read, which looks the same as a stored 0. ReadItem reports
// the type as well, for callers that must tell the two apart.
uint64_t GetItem(PDEV* pdev, WORD id) {
  WORD type = 0;
  INT size = 0;
  uint64_t cell = 0;
  if (TzDM_GetItem(id, &pdev->settings, pdev->printerData, &type, &size, &cell) != DMITEM_OK) return 0;
  return cell;
}

// Writes the value under the row's presented type if it has one, otherwise under its plain type.
// An id without a row is ignored silently.
void SetItem(PDEV* pdev, WORD id, uint64_t value) {
  const DMITEMDESC* row = nullptr;
  WORD kind = 0;
  if (TzDM_FindItem(id, &row, &kind) != 0) return;
  CdmDdm_SetItemTyped(&pdev->settings, pdev->printerData, id, row->presented ? row->presented : row->type, value);
}

DFILEREADER* MainReader(PDEV* pdev) { return static_cast<DFILEREADER*>(pdev->dataReaders[0]); }
DFILEREADER* SubReader(PDEV* pdev) { return static_cast<DFILEREADER*>(pdev->dataReaders[1]); }

// Opens the printer's driver data file into the record's two readers.
bool OpenDataFile(PDEV* pdev) {
  EnterCriticalSection(&g_deviceLock);
  bool ok = false;
  // Each reader gets at least 64 bytes, even if DFILEREADER is smaller. Both are requested before
  // either is checked, so the clean-up below has to test them one by one.
  auto* main = static_cast<DFILEREADER*>(TZ_ALLOC(64 > sizeof(DFILEREADER) ? 64 : sizeof(DFILEREADER)));
  auto* sub = static_cast<DFILEREADER*>(TZ_ALLOC(64 > sizeof(DFILEREADER) ? 64 : sizeof(DFILEREADER)));
  auto* info = static_cast<DRIVER_INFO_2W*>(tzRegdat_GetDriverInfo(pdev->printer, 2));
  if (main && sub && info && info->pDataFile && *info->pDataFile &&
      DAccess_OpenDataFile(info->pDataFile, main, sub) == DF_OK) {
    // The readers pass to the PDEV together and only once the file is open. Enable_FreePdev relies
    // on this: a non-null first reader means that both exist and need closing.
    pdev->dataReaders[0] = main;
    pdev->dataReaders[1] = sub;
    ok = true;
  }
  // The driver info is temporary on success and failure alike, whereas the readers are freed here
  // only if the PDEV did not take them.
  if (info) tzRegdat_FreeBuffer(info);
  if (!ok) {
    if (main) TZ_FREE(main);
    if (sub) TZ_FREE(sub);
  }
  LeaveCriticalSection(&g_deviceLock);
  return ok;
}

// Merges the printer's default device mode, its printer data and the
// application's device mode, and works out the forms.
bool SetupSettings(PDEV* pdev, const DEVMODEW* pdm, ENABLEPAPER* paper) {
  // Apart from data, which is freed at the end, what is gathered here hangs on the PDEV. A false
  // return therefore needs no clean-up of its own: the caller's FailEnable releases the
  // half-filled record.
  pdev->signature = PDEV_SIGNATURE;
  pdev->signatureEnd = PDEV_SIGNATURE;
  pdev->ddiFlags = 0;
  pdev->printerData = static_cast<PRINTERDATA*>(TZ_ALLOC(sizeof(PRINTERDATA)));
  if (!pdev->printerData) return false;
  CDDDFINFO* data = CdddFInf_FromReaders(MainReader(pdev), SubReader(pdev));
  if (!data) return false;
  bool ok = false;
  do {
    DWORD size = sizeof(TZDEVMODE);
    BOOL converted = FALSE;
    // The default device mode is written straight into pdev->settings; the returned info only
    // shows success and is freed at once. It must come first, because the application's device
    // mode is merged on top of it.
    PRINTER_INFO_2W* info = MakeEnv_GetPrinterDefaultDevmode(pdev->printer, data, &pdev->settings, &size, &converted);
    if (!info) break;
    tzRegdat_FreeBuffer(info);
    // Must be filled before the merge, which takes the printer data as an input.
    if (!TzPD_GetPrinterData(pdev->printer, pdev->printerData, data)) break;
    if (!CdmDdm_MergeDevmode(data, &pdev->settings, pdm, pdev->printerData, pdev->printer, 2)) break;
    // A stored default the model no longer takes would fail every job.
    CdmDdm_ResetRefusedItems(data, &pdev->settings, pdev->printerData);
    // The forms are chosen from the merged settings, so this has to follow the merge and the reset
    // of refused items.
    if (!Enable_SetupForms(pdev, pdm, data, paper)) break;
    const DEVMODEW& dm = pdev->settings.devmode.dm;
    if (dm.dmDefaultSource != 0) SetItem(pdev, 265, dm.dmDefaultSource);
    pdev->copies = dm.dmCopies;
    pdev->fontSubstitutes = tzRegdat_GetFontSubTable(pdev->printer);
    if (!pdev->fontSubstitutes) pdev->fontSubstitutes = tzRegdat_BuildFontSubTable(data);
    // Without a resolution there is no page; a scale the device mode does
    // not give (0) is full size, not a division by zero.
    if (dm.dmPrintQuality <= 0) break;
    // The logical resolution shrinks with the scale: 600 dpi at 50 percent gives 600 * 50 / 100 =
    // 300, and at scale 0 it stays 600.
    pdev->logPixels = dm.dmPrintQuality * ScaleOf(pdev) / 100;
    pdev->faxMode = (DAccess_GetTableValue(MainReader(pdev), 23, 1, 0) & 0xFF) == 1 ? 1 : 0;
    // The pass-through state is set up with the record.
    if (JCTL_InitPassThru(pdev) != 0) break;
    ok = true;
  } while (false);
  CdddFInf_Free(data);
  return ok;
}

// The form owns its paper record. Clearing the pointer makes a second call harmless, so FillForm
// can call this on a form that was never filled.
void ReleaseForm(FORMGEOMETRY* form) {
  if (form->paperRecord) DAccess_FreeRecord(&form->paperRecord, -1);
  form->paperRecord = nullptr;
}

// Undoes a DrvEnablePDEV that stops part way, after the PDEV was allocated. The record is gone
// afterwards, so the caller may only return.
void FailEnable(PDEV* pdev) {
  Enable_FreePdev(pdev);
  EnterCriticalSection(&g_deviceLock);
  TzDM_ReleaseDmaLibrary();
  LeaveCriticalSection(&g_deviceLock);
}

}  // namespace

// Both marks must match, one field for each, and Enable_FreePdev clears both. A null or foreign
// record also sets the last error.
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
  // A repeated enable must not initialise the critical sections again, so they are made once until
  // DrvDisableDriver deletes them.
  if (!g_locksMade) {
    InitializeCriticalSection(&g_deviceLock);
    InitializeCriticalSection(&g_spareLock);
    g_locksMade = true;
  }
  CtrlBnd_ClearBandingMode();
  // Covers 256 characters starting at code 0. The set is kept across repeated enables, and the
  // driver does not come up if it can't be made.
  if (!g_defaultGlyphSet) g_defaultGlyphSet = EngComputeGlyphSet(0, 0, 256);
  QuryFont_SetDefaultGlyphSet(g_defaultGlyphSet);
  return g_defaultGlyphSet ? TRUE : FALSE;
}

void DrvDisableDriver() {
  if (g_locksMade) {
    DeleteCriticalSection(&g_deviceLock);
    DeleteCriticalSection(&g_spareLock);
    g_locksMade = false;
  }
  // The font code was handed the default glyph set, so it lets go of its sets before that memory
  // is freed below.
  QuryFont_ReleaseGlyphSets();
  if (g_defaultGlyphSet) EngFreeMem(g_defaultGlyphSet);
  g_defaultGlyphSet = nullptr;
  TzPD_FreeResourceModule();
}

// Returns the new PDEV as the device handle, or null. Failures before the allocation simply
// return; later ones go through FailEnable. The engine's output buffers are written only once the
// settings are complete.
DHPDEV DrvEnablePDEV(DEVMODEW* pdm, WCHAR*, ULONG cPat, HSURF* phsurfPatterns, ULONG cjCaps, ULONG* pdevcaps,
                     ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev, WCHAR*, HANDLE hDriver) {
  if (!pdm || !pdevcaps || !pdi || !hdev || !hDriver) return nullptr;
  if (!g_locksMade) return nullptr;  // the driver was not enabled
  // The engine hands at least the public part; anything shorter is no
  // device mode to merge.
  if (pdm->dmSize < offsetof(DEVMODEW, dmFormName)) return nullptr;
  EnterCriticalSection(&g_deviceLock);
  // Runs whenever no device is up, so also for the first device after the count has fallen back to
  // zero.
  if (g_deviceCount == 0) psmem_InitLeakCheck(hDriver);
  LeaveCriticalSection(&g_deviceLock);

  APPMARGINTAIL tail{};
  // Must run before the merge in SetupSettings: it copies the tail out and shortens dmDriverExtra
  // in the caller's device mode, so the merge sees the usual length.
  const bool haveTail = Enable_TakeMarginTail(pdm, &tail) == 1;

  auto* pdev = static_cast<PDEV*>(TZ_ALLOC(sizeof(PDEV)));
  if (!pdev) return nullptr;
  // OpenDataFile and SetupSettings ask for the driver's data through this handle, so it is stored
  // ahead of both.
  pdev->printer = hDriver;
  pdev->hdev = hdev;

  EnterCriticalSection(&g_deviceLock);
  // Each device loads the library once and gives it back once, in FailEnable or in DrvDisablePDEV.
  const bool dma = TzDM_LoadDmaLibrary(g_module) == 1;
  LeaveCriticalSection(&g_deviceLock);
  if (!dma) {
    FailEnable(pdev);
    return nullptr;
  }
  // The settings and forms below are read through the two readers, so the data file has to be open
  // by then.
  if (!OpenDataFile(pdev) || !DevFont_BuildTables(pdev)) {
    FailEnable(pdev);
    return nullptr;
  }

  ENABLEPAPER paper{};
  if (!SetupSettings(pdev, pdm, &paper)) {
    FailEnable(pdev);
    return nullptr;
  }
  pdev->jobInfo = nullptr;
  pdev->sheetLayout = nullptr;

  GDIINFO gdi{};
  Enable_FillGdiInfo(pdev, &paper, haveTail ? &tail : nullptr, &gdi);
  // Copies no more than the caller has room for; a shorter buffer receives only the leading
  // fields.
  std::memcpy(pdevcaps, &gdi, std::min<size_t>(cjCaps, sizeof gdi));
  DEVINFO devinfo{};
  // Enable_FillDevInfo stores a palette only after its last failure exit. That matters because
  // Enable_FreePdev, reached through FailEnable, does not delete one.
  if (!Enable_FillDevInfo(pdev, &devinfo)) {
    FailEnable(pdev);
    return nullptr;
  }
  std::memcpy(pdi, &devinfo, std::min<size_t>(cjDevInfo, sizeof devinfo));

  if (phsurfPatterns) std::memset(phsurfPatterns, 0, sizeof(HSURF) * cPat);
  EnterCriticalSection(&g_deviceLock);
  // Counted only here, when nothing further can fail, so each increment is matched by the
  // decrement in DrvDisablePDEV.
  ++g_deviceCount;
  LeaveCriticalSection(&g_deviceLock);
  SetItem(pdev, 477, 1);
  return reinterpret_cast<DHPDEV>(pdev);
}

// Replaces the engine handle stored at enable. There is no return value, so an invalid record is
// just left untouched.
void DrvCompletePDEV(DHPDEV dhpdev, HDEV hdev) {
  PDEV* pdev = reinterpret_cast<PDEV*>(dhpdev);
  if (Enable_IsValidPdev(pdev)) pdev->hdev = hdev;
}

// Carries the job from the old record to the new one. Both records stay allocated, and the old one
// can still go through DrvDisablePDEV, so it must not keep pointers that the new one now owns.
BOOL DrvResetPDEV(DHPDEV dhpdevOld, DHPDEV dhpdevNew) {
  PDEV* oldPdev = reinterpret_cast<PDEV*>(dhpdevOld);
  PDEV* newPdev = reinterpret_cast<PDEV*>(dhpdevNew);
  if (!Enable_IsValidPdev(oldPdev) || !Enable_IsValidPdev(newPdev)) return FALSE;
  // An open page of a started document is sent first, while the old record still holds the job
  // that the page belongs to.
  if ((oldPdev->ddiFlags & (DDI_PAGE_OPEN | DDI_DOC_STARTED)) == (DDI_PAGE_OPEN | DDI_DOC_STARTED)) {
    JCTL_SendPage(oldPdev);
    oldPdev->ddiFlags &= ~DDI_PAGE_OPEN;
  }
  // Without a started document there is nothing to carry, and the new record is usable as it is.
  if (!(oldPdev->ddiFlags & DDI_DOC_STARTED)) return TRUE;
  // The pool is moved by hand and already cleared in the old record, so it must lie outside the
  // block copied below; otherwise the copy would overwrite it with the cleared values.
  newPdev->layoutPool = oldPdev->layoutPool;
  newPdev->layoutPoolFresh = oldPdev->layoutPoolFresh;
  oldPdev->layoutPool = nullptr;
  oldPdev->layoutPoolFresh = 0;

  // The job in progress: every field from the job layout to the escape
  // state moves; pointers are owned by one record at a time.
  constexpr size_t kJobFirst = offsetof(PDEV, jobData);
  // The end is exclusive: the new record keeps its own faxMode, which is tested further down. The
  // order of fields in PDEV decides what moves, so a field placed between these two is carried
  // over and zeroed in the old record.
  constexpr size_t kJobLast = offsetof(PDEV, faxMode);
  std::memcpy(reinterpret_cast<BYTE*>(newPdev) + kJobFirst, reinterpret_cast<const BYTE*>(oldPdev) + kJobFirst,
              kJobLast - kJobFirst);
  newPdev->imageRotationWork = oldPdev->imageRotationWork;
  // Zeroing the old block leaves one owner for each pointer. ddiFlags of the old record is still
  // read after this, so it too has to stay outside the block.
  std::memset(reinterpret_cast<BYTE*>(oldPdev) + kJobFirst, 0, kJobLast - kJobFirst);
  oldPdev->imageRotationWork = nullptr;

  int rc = 1;
  // Asked of the new record, since the job data has just moved there.
  if (JobData_IsOutputOpen(newPdev)) {
    // The pages already out keep their paper: the old device mode stays,
    // with the new orientation, paper and source.
    TZDEVMODE fresh = newPdev->settings.devmode;
    newPdev->settings.devmode = oldPdev->settings.devmode;
    // The listed items are read from the saved copy of the new device mode and written over the
    // old one, which is now in newPdev. An item that can't be read keeps the old value.
    for (WORD id : {WORD(7), WORD(8), WORD(9), WORD(10), WORD(13)}) {
      WORD type = 0;
      INT size = 0;
      uint64_t cell = 0;
      if (TzDM_GetItem(id, &fresh, nullptr, &type, &size, &cell) == DMITEM_OK)
        SetItem(newPdev, id, cell);
    }
    std::memcpy(newPdev->settings.devmode.dm.dmFormName, fresh.dm.dmFormName, sizeof fresh.dm.dmFormName);
  } else if (newPdev->faxMode) {
    // With no output open, a fax device takes over the send items from the old settings; a nonzero
    // result turns the whole reset into a failure.
    rc = JobData_CopySendItems(&newPdev->settings, &oldPdev->settings) == 0;
  }
  SetItem(newPdev, 479, GetItem(oldPdev, 479));
  // Only the old flags inside the mask are inherited; the others stay behind with the old record.
  newPdev->ddiFlags |= DDI_CARRIED_JOB | (oldPdev->ddiFlags & 0x01094104);
  oldPdev->ddiFlags |= DDI_REPLACED;
  // Runs after the flags are settled. A failure is reported to the engine but does not move the
  // job back.
  if (JobData_MarkCarried(newPdev, oldPdev) != 0) rc = 0;
  return rc ? TRUE : FALSE;
}

// Checks the marks itself instead of calling Enable_IsValidPdev, so an invalid handle returns
// without touching the last error.
void DrvDisablePDEV(DHPDEV dhpdev) {
  PDEV* pdev = reinterpret_cast<PDEV*>(dhpdev);
  if (!pdev || pdev->signature != PDEV_SIGNATURE || pdev->signatureEnd != PDEV_SIGNATURE) return;
  // Of the two masked bits, exactly DDI_DOC_STARTED must remain for the job to be cleaned up; any
  // other combination skips it.
  if ((pdev->ddiFlags & 0x80000004) == DDI_DOC_STARTED) JCTL_CleanupJob(pdev);
  // The palette is deleted here because Enable_FreePdev does not do it, and its handle would be
  // lost with the record.
  if (pdev->palette) EngDeletePalette(pdev->palette);
  pdev->palette = nullptr;
  Enable_FreePdev(pdev);
  EnterCriticalSection(&g_deviceLock);
  TzDM_ReleaseDmaLibrary();
  if (g_deviceCount > 0) --g_deviceCount;
  LeaveCriticalSection(&g_deviceLock);
}

BOOL DrvQueryDriverInfo(DWORD dwMode, PVOID pBuffer, DWORD cbBuf, DWORD* pcbNeeded) {
  if (dwMode != 1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The size is reported before the buffer is checked, so a caller can learn it by passing a null
  // buffer. That call still returns FALSE with ERROR_INSUFFICIENT_BUFFER.
  if (pcbNeeded) *pcbNeeded = sizeof(DWORD);
  if (!pBuffer || cbBuf < sizeof(DWORD)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  const DWORD attributes = 1;
  std::memcpy(pBuffer, &attributes, sizeof attributes);
  return TRUE;
}

// These accessors do no checking, so the PDEV must not be null. The returned settings pointer
// refers into the record and dies with it.
JOBSETTINGS* Pdev_GetSettings(PDEV* pdev) { return &pdev->settings; }
PRINTERDATA* Pdev_GetPrinterData(PDEV* pdev) { return pdev->printerData; }
HANDLE Pdev_GetPrinter(PDEV* pdev) { return pdev->printer; }
// Null as long as no job data is attached, unlike the device's own printer handle above.
HANDLE Pdev_GetOutputPrinter(PDEV* pdev) { return pdev->jobData ? pdev->jobData->printer : nullptr; }
DWORD Pdev_GetPaperKinds(PDEV* pdev) { return pdev->paperKinds; }
const WCHAR* Pdev_GetDocName(PDEV* pdev) { return pdev->docName; }


// ---------------------------------------------------------------- module
void Enable_SetModuleHandle(HMODULE module) { g_module = module; }
LONG Enable_GetDeviceCount() { return g_deviceCount; }

// Releases what the record owns, then the record itself, and accepts null. Null fields are what
// marks a part as not yet built, so a half-built record works too. The library, the device count
// and the palette are left to the callers.
void Enable_FreePdev(PDEV* pdev) {
  if (!pdev) return;
  Escape_FreeJobInfo(pdev);
  DevFont_ReleaseTables(pdev);
  if (pdev->fontSubstitutes) TZ_FREE(pdev->fontSubstitutes);
  if (pdev->printerData) TZ_FREE(pdev->printerData);
  if (pdev->dataReaders[0]) {
    DAccess_CloseReaders(MainReader(pdev), SubReader(pdev));
    TZ_FREE(pdev->dataReaders[0]);
    TZ_FREE(pdev->dataReaders[1]);
  }
  ReleaseForm(&pdev->logicalForm);
  ReleaseForm(&pdev->outputForm);
  // Cleared before the memory goes back, so the released bytes no longer carry the marks that
  // Enable_IsValidPdev looks for.
  pdev->signature = pdev->signatureEnd = 0;
  TZ_FREE(pdev);
}

// ---------------------------------------------------------------- settings and geometry utilities
namespace {

// Reports failure through type 0, which lets callers tell a missing item from one whose value is
// 0. A null PDEV counts as missing.
uint64_t ReadItem(PDEV* pdev, WORD item, WORD* type) {
  INT size = 0;
  uint64_t cell = 0;
  *type = 0;
  if (!pdev || TzDM_GetItem(item, &pdev->settings, pdev->printerData, type, &size, &cell) != DMITEM_OK) {
    *type = 0;
    return 0;
  }
  return cell;
}

// Converts micrometres to form units and cuts off the fraction. A width of 2100 tenths of a
// millimetre arrives as 210000 and gives 210000 * 18432 / 25400 = 152390.
LONG G(LONG micrometres) {
  return static_cast<LONG>(static_cast<float>(micrometres) * 18432.0f / 25400.0f);
}

}  // namespace

LONG Enable_GetItemInt(PDEV* pdev, WORD item) {
  WORD type = 0;
  const uint64_t cell = ReadItem(pdev, item, &type);
  return type ? CdmDdm_ValueToInt(type, &cell) : 0;
}

// For types 6 and 9 the cell holds a pointer, whose bytes are copied out whole; converting it as
// an int could cut it short. Other types are converted as in Enable_GetItemInt.
intptr_t Enable_GetItemPointer(PDEV* pdev, WORD item) {
  WORD type = 0;
  const uint64_t cell = ReadItem(pdev, item, &type);
  if (type == 6 || type == 9) {
    intptr_t p = 0;
    std::memcpy(&p, &cell, sizeof p);
    return p;
  }
  return type ? CdmDdm_ValueToInt(type, &cell) : 0;
}

// Keeps only the low 16 bits of the value, so a missing item again reads as 0.
WORD Enable_GetItemU16(PDEV* pdev, WORD item) { return static_cast<WORD>(Enable_GetItemInt(pdev, item)); }

// The lower of the two resolutions decides. At 600 by 1200 dpi, r is 600 and the code is 7, or 5
// when the smaller one is wanted. The codes go in steps of two, so the result lies between 1 and
// 15.
ULONG Enable_PickHalftonePatternSize(LONG dpiX, LONG dpiY, BOOL smaller) {
  const LONG r = std::min(dpiX, dpiY);
  const ULONG code = r < 180 ? 3 : r < 400 ? 5 : r < 900 ? 7 : r < 1200 ? 9 : r < 1800 ? 11 : r < 2400 ? 13 : 15;
  return smaller ? code - 2 : code;
}

// Works out the imageable area of a custom sheet, given in tenths of a millimetre. It returns 0
// without touching the form if a lookup fails, so the margins that FillForm has already set remain
// in place.
int Enable_CustomImageableArea(PDEV* pdev, LONG paperWidth, LONG paperHeight, FORMGEOMETRY* form) {
  if (!pdev || !form || !pdev->dataReaders[0]) return 0;
  const WORD key = 262;
  WORD kind = 0;
  void* record = nullptr;
  if (DAccess_FindRecord(1, MainReader(pdev), SubReader(pdev), DA_ITEM_PAPER_RECORD, &key, sizeof key, &kind, &record) != DF_OK)
    return 0;
  DENT_PAIR first{}, second{};
  const DENT_PAIR* alt = DAccess_GetPaperAltSize(record);
  WORD step = 0;
  const bool read = DAccess_GetPaperMargins(record, &first, &second) == DF_OK && alt &&
                    DAccess_ReadTableElement(MainReader(pdev), 10, 2, 0, &step) == DF_OK;
  // The numbers are copied out before the record is freed, because alt comes from that record and
  // must not be read afterwards.
  LONG left = first.x, top = first.y, right = second.x, bottom = second.y;
  const LONG altWidth = alt ? alt->x : 0, altHeight = alt ? alt->y : 0;
  const bool released = DAccess_FreeRecord(&record, -1) == DF_OK;
  if (!read || !released) return 0;
  // If the sheet is wider than the alternative width plus both margins, the spare width is split
  // and the odd unit goes left. A width of 2000 on a sheet of 2201 leaves d = 201, so left is 101
  // and right 100.
  if (altWidth + left + right < paperWidth) {
    const LONG d = paperWidth - altWidth;
    left = (d + 1) / 2;
    right = d - left;
  }
  if (altHeight + top + bottom < paperHeight) {
    const LONG d = paperHeight - altHeight;
    top = (d + 1) / 2;
    bottom = d - top;
  }
  // Adds what is left over from whole steps to the right and bottom margins: with step 8, a width
  // of 2203 adds 3. Steps of 0 and 1 are skipped, which also avoids dividing by zero.
  if (step > 1) {
    right += paperWidth % step;
    bottom += paperHeight % step;
  }
  form->imageableLeft = G(left * 100);
  form->imageableTop = G(top * 100);
  // Right and bottom are stored as edges measured from the sheet's origin, not as margin widths,
  // hence the subtraction.
  form->imageableRight = G((paperWidth - right) * 100);
  form->imageableBottom = G((paperHeight - bottom) * 100);
  return 1;
}

LONG Enable_TenthMmToForm(LONG tenths) { return G(tenths * 100); }

// 18432 units are one inch, so at 600 dpi they give 600 pixels. The fraction is dropped.
LONG Enable_FormToPixels(LONG units, LONG dpi) {
  return static_cast<LONG>(static_cast<float>(units) * static_cast<float>(dpi) / 18432.0f);
}

// ---------------------------------------------------------------- forms
namespace {

constexpr DWORD kFormName = 0x10000;
// Holds two bits, and the tests below are satisfied when either one is set.
constexpr DWORD kPaperLengthWidth = 0xC;
constexpr DWORD kPaperSize = 0x2;
constexpr DWORD kOrientation = 0x1;
constexpr LONG kRollMark = 10000;  // a form length that marks a roll paper
// Tenths of a millimetre, so 15 metres. Used when no positive page length is configured.
constexpr LONG kRollDefault = 150000;

bool IsPaperRecord(const void* rec) { return rec && static_cast<const DRECHEAD*>(rec)->kind == 10; }

// Walks the paper records from the first; keep() says which one to take.
template <class Keep>
void* WalkPapers(PDEV* pdev, Keep keep) {
  // Indexes start at 1, and the first load that fails ends the walk. The bound stops the WORD
  // counter before it could wrap round. Refused records are freed at once; the one returned
  // belongs to the caller.
  for (WORD n = 1; n < 0xFFFF; ++n) {
    void* rec = nullptr;
    if (DAccess_LoadRecordByIndex(1, MainReader(pdev), SubReader(pdev), 10, n, &rec) != DF_OK) return nullptr;
    if (IsPaperRecord(rec) && keep(rec)) return rec;
    DAccess_FreeRecord(&rec, -1);
  }
  return nullptr;
}

void* PaperById(PDEV* pdev, WORD id) {
  return WalkPapers(pdev, [id](void* rec) { return DAccess_GetPaperId(rec) == id; });
}

void* PaperByName(PDEV* pdev, const WCHAR* name) {
  return WalkPapers(pdev, [name](void* rec) {
    const WCHAR* text = DAccess_GetRecordText(rec);
    // The whole text must match, including case.
    return text && std::u16string_view(text) == std::u16string_view(name);
  });
}

void* PaperBySize(PDEV* pdev, LONG width, LONG height) {
  return WalkPapers(pdev, [width, height](void* rec) {
    const WORD id = DAccess_GetPaperId(rec);
    // The custom papers are passed over, so this search finds only ordinary ones; callers fall
    // back to CustomPaper themselves.
    if (id == 256 || tzLib_IsCustomPaperId(id)) return false;
    const DENT_PAIR* size = DAccess_GetPaperSize(rec);
    // Allows 1 mm either way: a 2100 by 2970 record matches 2107 by 2961. The first record within
    // the limit wins, even if a later one is closer, and a turned sheet does not match.
    return size && std::abs(size->x - width) <= 10 && std::abs(size->y - height) <= 10;
  });
}

// The custom-size paper: the record linked from the paper item's custom
// choice (256).
void* CustomPaper(PDEV* pdev) {
  const WORD custom = 256;
  WORD kind = 0;
  void* choice = nullptr;
  if (DAccess_FindRecord(1, MainReader(pdev), SubReader(pdev), 8, &custom, sizeof custom, &kind, &choice) != DF_OK) return nullptr;
  void* rec = nullptr;
  const WORD rc = DAccess_LoadLinkedRecord(1, MainReader(pdev), SubReader(pdev), static_cast<DREC_CHOICE*>(choice),
                                           &kind, &rec);
  DAccess_FreeRecord(&choice, -1);
  // The link may lead to a record that is not a paper. That one must be freed here, as the caller
  // only gets null.
  if (rc != DF_OK || !IsPaperRecord(rec)) {
    if (rec) DAccess_FreeRecord(&rec, -1);
    return nullptr;
  }
  return rec;
}

LONG RollLength(PDEV* pdev, LONG length) {
  if (length != kRollMark) return length;
  const LONG setting = cCom_GetPageLengthSetting(pdev);
  return setting > 0 ? setting : kRollDefault;
}

// Size (0.1 mm) within a variable record's range; a roll's length is free.
bool FitsRecord(const void* rec, LONG width, LONG height, bool roll) {
  const DENT_PAIR* low = DAccess_GetPaperSize(rec);
  const DENT_PAIR* high = DAccess_GetPaperMaxSize(rec);
  if (!low || !high) return false;
  // Equal limits mean a fixed size, which is accepted without comparing; PaperBySize may have
  // chosen such a record with up to 1 mm of difference.
  if (low->x == high->x && low->y == high->y) return true;
  // The two limits are sorted for each axis, so the record may give them in either order.
  const LONG minW = std::min<LONG>(low->x, high->x), maxW = std::max<LONG>(low->x, high->x);
  const LONG minH = std::min<LONG>(low->y, high->y), maxH = std::max<LONG>(low->y, high->y);
  if (width < minW || width > maxW) return false;
  return roll || (height >= minH && height <= maxH);
}

// Fills a form from its paper record and size; takes the record.
void FillForm(PDEV* pdev, FORMGEOMETRY* form, void* rec, LONG width, LONG height, WORD paperId) {
  // The old record has to be released before the form is reset, since the reset would wipe the
  // only pointer to it.
  ReleaseForm(form);
  *form = FORMGEOMETRY{};
  const WCHAR* name = DAccess_GetRecordText(rec);
  // Copies 31 characters at most; the zeroed form provides the terminator.
  for (size_t i = 0; name && name[i] && i < 31; ++i) form->formName[i] = name[i];
  form->paperWidth = G(width * 100);
  form->paperHeight = G(height * 100);
  DENT_PAIR first{}, second{};
  DAccess_GetPaperMargins(rec, &first, &second);
  form->imageableLeft = G(first.x * 100);
  form->imageableTop = G(first.y * 100);
  form->imageableRight = form->paperWidth - G(second.x * 100);
  form->imageableBottom = form->paperHeight - G(second.y * 100);
  const DENT_PAIR* low = DAccess_GetPaperSize(rec);
  const DENT_PAIR* high = DAccess_GetPaperMaxSize(rec);
  const bool variable = low && high && (low->x != high->x || low->y != high->y);
  // Only the variable custom paper gets its margins recalculated. The result is ignored on purpose
  // of fallback: on 0, the margins taken from the record just above still stand.
  if (variable && DAccess_GetPaperId(rec) == 256) Enable_CustomImageableArea(pdev, width, height, form);
  // From here the form owns the record. The id is the caller's and can differ from the record's
  // own, for instance when a custom record stands in for a named form.
  form->paperRecord = rec;
  form->paperId = paperId;
}

}  // namespace

int Enable_TakeMarginTail(DEVMODEW* dm, APPMARGINTAIL* tail) {
  constexpr WORD kTailExtra = TZ_DRIVER_EXTRA + sizeof(APPMARGINTAIL);  // 2722
  // Both sizes must match exactly, because the position of the tail is calculated from them below.
  if (!dm || !tail || dm->dmSize != sizeof(DEVMODEW) || dm->dmDriverExtra != kTailExtra) return 0;
  WORD type = 0;
  INT size = 0;
  uint64_t cell = 0;
  if (TzDM_GetItem(387, dm, nullptr, &type, &size, &cell) != DMITEM_OK || (cell & 0xFF) != 1) return 0;
  std::memcpy(tail, reinterpret_cast<const BYTE*>(dm) + dm->dmSize + TZ_DRIVER_EXTRA, sizeof *tail);
  // Shortens the caller's device mode to the plain driver length. A second call therefore finds no
  // tail and returns 0.
  dm->dmDriverExtra = TZ_DRIVER_EXTRA;
  return 1;
}

// Picks the paper by form name, then by width and length, then by paper id; a custom size given by
// the application comes before all three. If it fails after the logical form is filled, the record
// stays with the PDEV and Enable_FreePdev releases it.
int Enable_SetupForms(PDEV* pdev, const DEVMODEW* app, CDDDFINFO* data, ENABLEPAPER* paper) {
  (void)data;
  if (!pdev || !paper || !pdev->dataReaders[0]) return 0;
  const DEVMODEW& dm = pdev->settings.devmode.dm;
  const DWORD fields = dm.dmFields;
  LONG width = 0, height = 0;
  WORD paperId = dm.dmPaperSize;
  void* rec = nullptr;
  const bool appCustom = app && app->dmPaperSize == 256 && (app->dmFields & kPaperLengthWidth) &&
                         app->dmPaperWidth > 0 && app->dmPaperLength > 0;
  if ((fields & kFormName) && dm.dmFormName[0] && !appCustom) {
    // A form name may fill all 32 characters without a terminator; the extra zero element supplies
    // one.
    WCHAR name[33] = {};
    std::memcpy(name, dm.dmFormName, sizeof dm.dmFormName);
    INT area[6] = {};
    if (TzFORM_GetFormArea(pdev->printer, name, 0, area) != TZFORM_OK) return 0;
    width = area[0];
    height = area[1];
    // The size stays that of the printer's form whichever record is found. The record then serves
    // for margins and limits.
    rec = PaperByName(pdev, name);
    if (!rec) rec = PaperBySize(pdev, width, height);
    if (!rec) rec = CustomPaper(pdev);
  } else if ((fields & kPaperLengthWidth) || appCustom) {
    width = appCustom ? app->dmPaperWidth : dm.dmPaperWidth;
    height = appCustom ? app->dmPaperLength : dm.dmPaperLength;
    if (appCustom) paperId = 256;
    if (!appCustom) rec = PaperBySize(pdev, width, height);
    if (!rec) rec = CustomPaper(pdev);
  } else if (fields & kPaperSize) {
    rec = paperId == 256 ? CustomPaper(pdev) : PaperById(pdev, paperId);
    const DENT_PAIR* size = rec ? DAccess_GetPaperSize(rec) : nullptr;
    if (size) {
      width = size->x;
      height = size->y;
    }
  }
  if (!rec) return 0;
  // Remembered now, because RollLength replaces the mark with a real length and FitsRecord must
  // still know that the length is free.
  const bool roll = height == kRollMark;
  height = RollLength(pdev, height);
  if (width <= 0 || height <= 0 || !FitsRecord(rec, width, height, roll)) {
    // No form owns the record yet, so it has to be freed before leaving.
    DAccess_FreeRecord(&rec, -1);
    return 0;
  }
  DENT_PAIR first{}, second{};
  DAccess_GetPaperMargins(rec, &first, &second);
  FillForm(pdev, &pdev->logicalForm, rec, width, height, paperId);

  // The output medium.
  const WORD output = static_cast<WORD>(Enable_GetItemInt(pdev, 262));
  void* outRec = nullptr;
  LONG outWidth = width, outHeight = height;
  // In these cases the output uses the same size as the logical page. The record is still loaded a
  // second time, because each form releases its own.
  if (output == 0 || output == 267 || output == 305 || output == paperId) {
    outRec = paperId == 256 || appCustom ? CustomPaper(pdev) : PaperById(pdev, DAccess_GetPaperId(rec));
    if (!outRec) outRec = CustomPaper(pdev);
  } else {
    outRec = output == 256 ? CustomPaper(pdev) : PaperById(pdev, output);
    const DENT_PAIR* size = outRec ? DAccess_GetPaperSize(outRec) : nullptr;
    if (size) {
      outWidth = size->x;
      outHeight = RollLength(pdev, size->y);
    }
  }
  if (!outRec) return 0;
  FillForm(pdev, &pdev->outputForm, outRec, outWidth, outHeight, output ? output : paperId);

  paper->paperWidth = width;
  paper->paperHeight = height;
  paper->left = first.x;
  paper->top = first.y;
  // The engine is told the margins once, as offsets: the record keeps none.
  auto* owned = static_cast<DREC_PAPER*>(pdev->logicalForm.paperRecord);
  owned->b1.x = owned->b1.y = owned->b2.x = owned->b2.y = 0;

  // Turns only the logical form; the output form stays upright. A 2100 by 2970 sheet with edges
  // left 50, top 30, right 2040 and bottom 2930 becomes 2970 by 2100 with left 30, top 2100 - 2040
  // = 60, right 2930 and bottom 2100 - 50 = 2050. The offsets for the engine are turned to match.
  if ((fields & kOrientation) && dm.dmOrientation == 2) {
    FORMGEOMETRY& f = pdev->logicalForm;
    const LONG w = f.paperWidth;
    const FORMGEOMETRY old = f;
    f.imageableLeft = old.imageableTop;
    f.imageableTop = w - old.imageableRight;
    f.imageableRight = old.imageableBottom;
    f.imageableBottom = w - old.imageableLeft;
    f.paperWidth = old.paperHeight;
    f.paperHeight = old.paperWidth;
    f.rotated = 1;
    paper->paperWidth = height;
    paper->paperHeight = width;
    paper->left = first.y;
    paper->top = second.x;
  }
  paper->width = paper->paperWidth;
  paper->height = paper->paperHeight;
  return 1;
}

// ---------------------------------------------------------------- GDIINFO and DEVINFO
namespace {

// a / b rounded half up on the remainder.
LONG RoundDiv(int64_t a, int64_t b) {
  // For 2100 tenths at 600 dpi, 1260000 / 254 leaves q = 4960 and r = 160; twice 160 reaches 254,
  // so the result is 4961. The 64-bit operands keep such products from overflowing.
  if (b <= 0) return 0;
  const int64_t q = a / b, r = a % b;
  return static_cast<LONG>(q + (2 * r >= b ? 1 : 0));
}

bool SurfaceIsColour(PDEV* pdev) {
  // A banding mode that has already started decides first, so the reported surface agrees with it;
  // the settings are consulted only otherwise.
  LONG started = 0;
  const LONG mode = CtrlBnd_GetBandingMode(&started);
  if (started) return mode == 2;
  if (cCom_IsTzmmrOutput(pdev)) return !cCom_IsDmFlag1340(pdev);
  return cCom_IsMonoByDensity(pdev) != 0;
}

}  // namespace

void Enable_FillGdiInfo(PDEV* pdev, const ENABLEPAPER* paper, const APPMARGINTAIL* tail, GDIINFO* gdi) {
  *gdi = GDIINFO{};
  const DEVMODEW& dm = pdev->settings.devmode.dm;
  const LONG dpi = dm.dmPrintQuality;
  const LONG scale = ScaleOf(pdev);
  const LONG pw = paper->paperWidth, ph = paper->paperHeight;
  LONG l = paper->left, t = paper->top, w = paper->width, h = paper->height;
  // The application's margins count only if item 387 is still 1 after the merge and the tail's
  // first value still equals item 8. Otherwise the margins of the paper record stay in force.
  if (tail && Enable_GetItemInt(pdev, 387) == 1 && static_cast<WORD>(tail->values[0]) == Enable_GetItemU16(pdev, 8)) {
    const LONG t1 = tail->values[1], t2 = tail->values[2], t3 = tail->values[3], t4 = tail->values[4];
    if (Enable_GetItemInt(pdev, 7) == 1) {
      l = t1;
      t = t3;
      w = pw - t1 - t2;
      h = ph - t3 - t4;
    } else {
      // The four values keep their order but change edges: the first pair now trims the height and
      // the second the width, with the offset taken from the fourth and first.
      l = t4;
      t = t1;
      w = pw - t3 - t4;
      h = ph - t1 - t2;
    }
  }
  gdi->ulVersion = 0x601;
  gdi->ulTechnology = 2;
  // Millimetres after scaling: 2100 tenths give 210 at 100 percent and 420 at 50 percent. The
  // pixel counts below ignore the scale, which fits the logical resolution being halved too.
  gdi->ulHorzSize = RoundDiv(int64_t(w) * 10, scale);
  gdi->ulVertSize = RoundDiv(int64_t(h) * 10, scale);
  gdi->ulHorzRes = RoundDiv(int64_t(w) * dpi, 254);
  gdi->ulVertRes = RoundDiv(int64_t(h) * dpi, 254);
  gdi->cPlanes = 1;
  if (SurfaceIsColour(pdev)) {
    gdi->cBitsPixel = 24;
    gdi->ulNumColors = 16;
    gdi->ulHTOutputFormat = HT_FORMAT_24BPP;
  } else {
    gdi->cBitsPixel = 1;
    gdi->ulNumColors = 2;
    gdi->ulHTOutputFormat = HT_FORMAT_1BPP;
  }
  gdi->flRaster = 0x2AAB;
  gdi->ulLogPixelsX = gdi->ulLogPixelsY = pdev->logPixels;
  // The platform is never older than version 6.0.
  gdi->flTextCaps = IsOsVersion6OrLater() || cCom_IsDmFlag1341(pdev) ? 0x1807 : 0x3807;
  gdi->ulAspectX = gdi->ulAspectY = dpi;
  // Approximates the diagonal with 1.414 in whole numbers: 600 gives 848.
  gdi->ulAspectXY = dpi * 1414 / 1000;
  gdi->xStyleStep = gdi->yStyleStep = 1;
  gdi->denStyleStep = dpi / 25;
  gdi->ptlPhysOffset = {RoundDiv(int64_t(l) * dpi, 254), RoundDiv(int64_t(t) * dpi, 254)};
  // Always the full sheet in device pixels, whereas the resolution fields above cover only the
  // area left after the application's margins.
  gdi->szlPhysSize = {RoundDiv(int64_t(pw) * dpi, 254), RoundDiv(int64_t(ph) * dpi, 254)};
  COLORINFO& c = gdi->ciDevice;
  c.Red = {6380, 3350, 0};
  c.Green = {2345, 6075, 0};
  c.Blue = {1410, 932, 0};
  c.Cyan = {2000, 2450, 0};
  c.Magenta = {5210, 2100, 0};
  c.Yellow = {4750, 5100, 0};
  c.AlignmentWhite = {3127, 3290, 0};
  c.RedGamma = c.GreenGamma = c.BlueGamma = 12500;
  c.MagentaInCyanDye = 585;
  c.YellowInCyanDye = 120;
  c.MagentaInYellowDye = 10000;
  gdi->ulHTPatternSize = Enable_PickHalftonePatternSize(dpi, dpi, FALSE);
  gdi->flHTFlags = 2;
}

BOOL Enable_FillDevInfo(PDEV* pdev, DEVINFO* devinfo) {
  *devinfo = DEVINFO{};
  const LONG dpi = pdev->settings.devmode.dm.dmPrintQuality;
  // Without device fonts the default fonts stay zeroed and that is no error. With them, the font
  // named by item 384 must be found, or the device does not come up.
  if (pdev->deviceFontCount > 0) {
    const DWORD id = static_cast<DWORD>(Enable_GetItemInt(pdev, 384));
    const DEVFONTDESC* font = nullptr;
    const auto* tables = static_cast<const DEVFONTTABLES*>(pdev->deviceFonts);
    for (LONG i = 0; tables && i < tables->deviceFontCount && i < pdev->deviceFontCount; ++i) {
      const DEVFONTDESC* d = tables->deviceFonts[i];
      if (d && static_cast<DWORD>(d->fontNumber) == id) {
        font = d;
        break;
      }
    }
    if (!font) return FALSE;
    const IFIMETRICS& ifi = font->ifi;
    struct Face {
      LOGFONTW* lf;
      const char16_t* name;
      BYTE pitch;
    } faces[] = {{&devinfo->lfDefaultFont, u"Courier", ifi.jWinPitchAndFamily},
                 {&devinfo->lfAnsiVarFont, u"Helvetica", 0x22},
                 {&devinfo->lfAnsiFixFont, u"Courier", 0x31}};
    for (const Face& f : faces) {
      // Ten points in device pixels: 600 * 10 / 72 = 83, stored as -83 because a negative height
      // means character height without internal leading.
      f.lf->lfHeight = -(dpi * 10 / 72);
      f.lf->lfWeight = 400;
      f.lf->lfCharSet = ifi.jWinCharSet;
      f.lf->lfPitchAndFamily = f.pitch;
      // Copies no terminator; the zeroed DEVINFO already supplies it.
      std::char_traits<char16_t>::copy(f.lf->lfFaceName, f.name, std::char_traits<char16_t>::length(f.name));
    }
  }
  devinfo->cFonts = 0;
  devinfo->iDitherFormat = BMF_24BPP;
  HPALETTE palette = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
  if (!palette) return FALSE;
  // An earlier palette is deleted only once its replacement exists. The PDEV owns the new one,
  // while the engine just receives the handle.
  if (pdev->palette) EngDeletePalette(pdev->palette);
  pdev->palette = palette;
  devinfo->hpalDefault = palette;
  devinfo->flGraphicsCaps = cCom_IsColorOutput(pdev) ? 0x4000241F : 0x40002410;
  if (cCom_TestPrinterModeBit(pdev->printer, 2)) devinfo->flGraphicsCaps &= ~FLONG(0x2000);
  return TRUE;
}
