// Device-mode conversion for a printer named by the caller. Results: 1
// upgraded, 2 copied, 3 defaults, -1 size too small (set to 2932), -2 failure.
#pragma once
#include "platform/wintypes.h"

constexpr int DMLIB_CONVERT = 1;
constexpr int DMLIB_DEFAULTS = 4;

int DMlib_ConvertDevMode(const WCHAR* printerName, const void* incoming, void* output, DWORD* size, int mode);

// Writes one typed value into the settings with the width of its type
// (a text with its terminator); 1 written, 0 refused.
int DMlib_ApplyItemValue(void* devmode, void* printerData, WORD id, WORD type, WORD size, const void* value);
