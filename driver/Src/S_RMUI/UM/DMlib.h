// The device-mode conversion entry for a printer named by the caller: an
// incoming device mode brought to the current layout, or the driver's defaults.
#pragma once
#include "platform/wintypes.h"

// The model steps this entry leans on. The model data reader, the upgrade and
// the defaults builder install them; without them every call gives -2.
struct DMLIB_MODELCALLS {
  void* (*openDataFile)(HANDLE printer);
  void (*closeDataFile)(void* dataFile);
  // Outcome 0 upgraded, 1 copied, 2 defaults, -1 failure; out holds 2932 bytes.
  int (*convert)(const WCHAR* printerName, void* dataFile, const void* in, void* out);
  // 1 with the default device mode (2932 bytes) in out, or 0.
  int (*buildDefaults)(const WCHAR* printerName, void* dataFile, void* out);
};
void DMlib_SetModelCalls(const DMLIB_MODELCALLS* calls);

constexpr DWORD DMLIB_CONVERT = 1;
constexpr DWORD DMLIB_DEFAULTS = 4;

// 1 upgraded, 2 copied, 3 defaults; -1 with *size = 2932 when the caller's
// size is smaller; -2 on failure.
LONG DMlib_ConvertDevMode(const WCHAR* printerName, const void* in, void* out, DWORD* size, DWORD mode);
