/*
 * Writes the sheet's printer data back to the printer and tells whether the caller has full access
 * to it. Both tasks take the printer's name from its level 2 information and try a second,
 * full-access open. The write-back falls back to the sheet's own handle, while the access question
 * answers 0.
 */
#include "TZUPDT.h"

#include "CnstDEV.h"
#include "CrUsrReg.h"
#include "PrpSheet.h"
#include "SettingsBlocks.h"
#include "TZUD.h"
#include "TzPrinterData.h"
#include "TzRegdat.h"
#include "psmem.h"

namespace {

// Null when there is no name or the open is refused; the caller closes the handle otherwise.
HANDLE OpenFull(const WCHAR* name) {
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  return name && OpenPrinterW(const_cast<WCHAR*>(name), &h, &all) ? h : nullptr;
}

// The stored block's format version (item 5403); -1 when it cannot be read.
INT StoredVersion(HANDLE printer) {
  DWORD size = TZ_PRINTERDATA_BYTES;
  void* block = psmem_memalloc(TZ_PRINTERDATA_BYTES, __FILE__, __LINE__);
  if (!block) return -1;
  INT version = -1;
  // A block of another size counts as unreadable, since item 5403 is looked up by this driver's
  // layout.
  if (tzRegdat_ReadChunkedValue(printer, &size, 2, &block, 1) && size == TZ_PRINTERDATA_BYTES)
    version = TzUD_GetNumber(nullptr, block, 5403);
  psmem_memfree(block, __FILE__, __LINE__);
  return version;
}

}  // namespace

int TzUPDT_WriteBackDeviceSettings(PAGERECORD* context) {
  if (!context || !context->sheet) return 0;
  SHEETDATA* sheet = context->sheet;
  void* printerData = context->current.printerData;
  auto* info = static_cast<PRINTER_INFO_2W*>(tzRegdat_GetPrinterInfo(sheet->printer, 2));
  if (!info) {
    CnstDEV_SetDsDriverCaps(sheet->printer, printerData);
    return 1;
  }
  HANDLE full = OpenFull(info->pPrinterName);
  HANDLE printer = full ? full : sheet->printer;
  const INT stored = StoredVersion(printer);
  // Saved when either version is unreadable or ours is at least the stored one: stored 5 with ours
  // 4 is left alone, 5 with 5 is written.
  const INT mine = TzUD_GetNumber(nullptr, printerData, 5403);
  // A newer driver's block stays as it is: this one would lose what it does not know.
  if (stored < 0 || mine < 0 || mine >= stored) {
    USERSETTINGINFO user{};
    if (CrUsrReg_BuildUserSettingInfo(printer, printerData, &user)) CrUsrReg_SaveUserSettingInfo(printer, &user, 1);
    TzPD_SavePrinterData(printer, printerData, static_cast<int>(sheet->mayChange));
  }
  // What the directory publishes follows the sheet whatever block stays stored.
  CnstDEV_SetDsDriverCaps(printer, printerData);
  if (full) ClosePrinter(full);
  tzRegdat_FreeBuffer(info);
  return 1;
}

int TzUPDT_MayAdminister(HANDLE printer) {
  auto* info = static_cast<PRINTER_INFO_2W*>(tzRegdat_GetPrinterInfo(printer, 2));
  if (!info) return 0;
  HANDLE full = OpenFull(info->pPrinterName);
  // Freed only after the open, because pPrinterName points into this buffer.
  tzRegdat_FreeBuffer(info);
  if (!full) return 0;
  ClosePrinter(full);
  return 1;
}
