// Helpers shared by the user-interface module's entry points and pages.
#pragma once
#include "platform/wintypes.h"

// Reads the printer's leak-report switch once per process; with no handle
// the printer is opened by name. 0 when that open fails, else 1.
int uiCom_InitLeakCheckOnce(HANDLE printer, const WCHAR* printerName);
