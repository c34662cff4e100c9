/*
 * Answers the spooler's printer events and driver upgrades by bringing the printer's stored data
 * into step with the driver. Both entries open the printer with full access and then its data
 * file, do their steps, and close both again. An event reports success whatever its steps gave,
 * while an upgrade returns the result of the refresh.
 */
#include "UPGRADE.h"

#include <vector>

#include "CrUsrReg.h"
#include "NonDev.h"
#include "PrnId.h"
#include "SettingsBlocks.h"
#include "TZUD.h"
#include "TzPrinterData.h"
#include "uiCom.h"
#include "platform/winerror.h"
#include "platform/winspool.h"

namespace {

HANDLE OpenFull(LPWSTR name) {
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  return name && OpenPrinterW(name, &printer, &all) ? printer : nullptr;
}

// The identity is made once: a printer that has one keeps it.
void EnsurePrnId(HANDLE printer) {
  BYTE id[16];
  // The new identity is stored only when none could be read and one could be made.
  if (PRNID_Read(printer, id) == 1) return;
  if (PRNID_Create(printer, id)) PRNID_Store(printer, id);
}

}  // namespace

BOOL Upgrade_RefreshPrinterData(HANDLE printer, CDDDFINFO* data, BOOL withPrinterData) {
  if (withPrinterData) {
    std::vector<BYTE> block(TZ_PRINTERDATA_BYTES);
    // Reading and storing again puts the block that TzPD_GetPrinterData delivers on the printer; a
    // failure of either ends the refresh before the non-device settings.
    if (!TzPD_GetPrinterData(printer, block.data(), data) || !TzPD_SavePrinterData(printer, block.data(), 1))
      return FALSE;
  }
  std::vector<BYTE> payload(NONDEV_PAYLOAD_LIMIT);
  // Settings that can be read are kept. Defaults are made and written only when the read fails,
  // and FALSE follows when that fails too.
  if (!NonDev_ReadSettings(printer, nullptr, 2, nullptr, payload.data()) &&
      (!NonDev_MakeDefaults(printer, payload.data()) ||
       !NonDev_WriteSettings(printer, nullptr, 2, nullptr, 0, payload.data())))
    return FALSE;
  tzRegdat_EnsureFontSubTable(printer, 0, data);
  return TRUE;
}

BOOL DrvPrinterEvent(LPWSTR printerName, int event, DWORD, LPARAM) {
  uiCom_InitLeakCheckOnce(nullptr, printerName);
  if (event != PRINTER_EVENT_INITIALIZE && event != PRINTER_EVENT_DELETE &&
      event != PRINTER_EVENT_DELETE_CONNECTION)
    return TRUE;
  HANDLE printer = OpenFull(printerName);
  // Without full access there is nothing to do, and the event still succeeds.
  if (!printer) return TRUE;
  CDDDFINFO* data = CdddFInf_OpenForPrinter(printer);
  if (event == PRINTER_EVENT_INITIALIZE) {
    // The identity needs no data file, so it is ensured even when that file cannot be opened.
    EnsurePrnId(printer);
    if (data) {
      Upgrade_RefreshPrinterData(printer, data, TRUE);
      TzUD_EnsureCustomForms(printer, data);
    }
  } else if (data) {
    CrUsrReg_PurgeKeys(printer, data);
  }
  if (data) CdddFInf_Close(data);
  ClosePrinter(printer);
  return TRUE;  // the spooler keeps the printer whatever failed here
}

BOOL DrvUpgradePrinter(DWORD level, BYTE* info) {
  const auto* upgrade = reinterpret_cast<const DRIVER_UPGRADE_INFO_1*>(info);
  HANDLE printer = level == 1 && upgrade ? OpenFull(upgrade->pPrinterName) : nullptr;
  if (!printer) {
    // Covers a wrong level, missing information and a printer that cannot be opened alike.
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  uiCom_InitLeakCheckOnce(printer, nullptr);
  CDDDFINFO* data = CdddFInf_OpenForPrinter(printer);
  BOOL ok = FALSE;
  if (data) {
    EnsurePrnId(printer);
    TzUD_EnsureCustomForms(printer, data);
    // FALSE leaves the stored printer data block as it is; an upgrade refreshes just the
    // non-device settings and the font table.
    ok = Upgrade_RefreshPrinterData(printer, data, FALSE);
    CdddFInf_Close(data);
  }
  ClosePrinter(printer);
  return ok;
}
