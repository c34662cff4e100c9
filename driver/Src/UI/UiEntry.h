// The user-interface module's entry: load and unload, and the queries the
// printing system asks without a window (capabilities, colour profile,
// device-mode checks and conversion, the printer data block).
#pragma once
#include <cstdarg>

#include "platform/devmode.h"
#include "platform/winddi.h"
#include "platform/winddiui.h"
#include "platform/wintypes.h"

// The module exports these (pelui.map).
#pragma GCC visibility push(default)
extern "C" {
DWORD DrvDeviceCapabilities(HANDLE printer, LPWSTR deviceName, WORD capability, void* output, DEVMODEW* devMode);
BOOL DrvQueryColorProfile(HANDLE printer, DEVMODEW* devMode, ULONG queryMode, void* profile, ULONG* size,
                          FLONG* flags);
BOOL DevQueryPrintEx(DEVQUERYPRINT_INFO* info);
BOOL DrvConvertDevMode(LPWSTR printerName, DEVMODEW* in, DEVMODEW* out, LONG* size, DWORD mode);
BOOL GetUpgradedPrinterData(HANDLE printer, BYTE* buffer, DWORD* size);
}
#pragma GCC visibility pop

// 1 when the items 2, 4, 5 and 257 of the device mode pass their checks.
int tzRegdat_IsDevmodeValid(const DEVMODEW* devMode);
// A small formatter for the error texts: %! resource string, %X %x %u %d,
// %c, %s. Writes at most bufferChars - 1 characters and a terminator;
// *needed counts every produced character plus 1. Returns the characters
// written.
int DevQuery_FormatMessage(HMODULE resources, WCHAR* buffer, DWORD bufferChars, DWORD* needed, const WCHAR* format,
                           ...);
