// The property-sheet entry points: document and device sheets, and the
// older document and printer properties calls.
#pragma once
#include "platform/devmode.h"
#include "platform/winddiui.h"
#include "platform/wintypes.h"

#pragma GCC visibility push(default)
extern "C" {
LONG DrvDocumentPropertySheets(PROPSHEETUI_INFO* info, LPARAM lParam);
LONG DrvDevicePropertySheets(PROPSHEETUI_INFO* info, LPARAM lParam);
LONG DrvDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* out, DEVMODEW* in, DWORD mode);
LONG DrvAdvancedDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* out, DEVMODEW* in);
BOOL PrinterProperties(HWND window, HANDLE printer);
}
#pragma GCC visibility pop
