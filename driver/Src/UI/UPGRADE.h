// Printer events and driver upgrades from the spooler: the printer's
// identity, its forms, its stored printer data, non-device settings and
// font substitution table kept in step.
#pragma once
#include "CdddFInf.h"
#include "platform/winddiui.h"
#include "platform/wintypes.h"

#pragma GCC visibility push(default)
extern "C" {
BOOL DrvPrinterEvent(LPWSTR printerName, int event, DWORD flags, LPARAM lParam);
BOOL DrvUpgradePrinter(DWORD level, BYTE* info);
}
#pragma GCC visibility pop

// withPrinterData: read the printer data block and store it back first.
BOOL Upgrade_RefreshPrinterData(HANDLE printer, CDDDFINFO* data, BOOL withPrinterData);
