#include "UPGRADE.h"

#include "uiCom.h"

// Nothing is kept per printer yet; a printer event never refuses a printer.
BOOL DrvPrinterEvent(LPWSTR printerName, int, DWORD, LPARAM) {
  uiCom_InitLeakCheckOnce(nullptr, printerName);
  return TRUE;
}

BOOL DrvUpgradePrinter(DWORD, BYTE*) { return FALSE; }
