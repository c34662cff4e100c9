// The driver module's own paths and its resource module.
#pragma once
#include "platform/winmodule.h"
#include "platform/wintypes.h"

void TzPD_InitModulePaths(HMODULE module, const WCHAR* fallbackPath);
// At load: opens the shared object holding `anchor` as data (its string
// table) and takes its paths; null when it cannot, as for a program that
// links the objects and sets its own.
HMODULE TzPD_AttachModule(const void* anchor);
HMODULE TzPD_GetModuleHandle();
void TzPD_ReleaseModulePaths();
void TzPD_FreeResourceModule();
HMODULE TzPD_GetResourceModule();
HMODULE TzPD_LoadResourceModule();
// The folder with its trailing '/'; 0 when the buffer is under 520 bytes.
int TzPD_CopyModuleFolder(WCHAR* buffer, DWORD bytes);

// The settings access library, loaded once for all device records.
int TzDM_LoadDmaLibrary(HMODULE module);
void TzDM_ReleaseDmaLibrary();
HMODULE TzDM_GetDmaLibrary();

// The printer driver's folder (through its last separator before ".DLL")
// and the helper modules that the driver data file names (0-5): new texts.
WCHAR* TzPD_GetDriverFolder(HANDLE printer);
WCHAR* TzPD_GetHelperDllPath(HANDLE printer, int n);
