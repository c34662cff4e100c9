// The printer driver's folder and the helper modules its model names.
#pragma once
#include "platform/wintypes.h"

// A new tracked copy of the driver path up to and including the last '\' or
// '/' before its first ".DLL" (any case); null without one.
WCHAR* TzPD_GetDriverFolder(HANDLE printer);
// The driver folder followed by helper module file name n (0-5); null on failure.
WCHAR* TzPD_GetHelperDllPath(HANDLE printer, int n);

// Helper module file name n (tables 17-22 of the model data) into out
// (260 characters); 1 or 0. The model data reader installs the real one;
// until then there is no name.
typedef int (*TzPD_HelperNameLookup)(HANDLE printer, int n, WCHAR out[260]);
void TzPD_SetHelperNameLookup(TzPD_HelperNameLookup lookup);
