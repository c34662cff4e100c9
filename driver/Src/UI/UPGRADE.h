// Printer events and driver upgrades from the spooler.
#pragma once
#include "platform/winddiui.h"
#include "platform/wintypes.h"

#pragma GCC visibility push(default)
extern "C" {
BOOL DrvPrinterEvent(LPWSTR printerName, int event, DWORD flags, LPARAM lParam);
BOOL DrvUpgradePrinter(DWORD level, BYTE* info);
}
#pragma GCC visibility pop
