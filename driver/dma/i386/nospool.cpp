#include "TzPD.h"
#include "TzRegdat.h"
#include "platform/winmodule.h"
#include "platform/winspool.h"

DWORD GetPrinterDataW(HANDLE, LPCWSTR, LPDWORD, LPBYTE, DWORD, LPDWORD needed) {
  if (needed) *needed = 0;
  return ERROR_INVALID_HANDLE;
}

// No printer is ever opened here: the model's data file is found by its path.
void* tzRegdat_GetDriverInfo(HANDLE, DWORD) { return nullptr; }
void tzRegdat_FreeBuffer(void*) {}

// Nor is a driver module loaded: a data file's texts kept in the driver's
// resource module are not read, which no value check needs.
int TzPD_CopyModuleFolder(WCHAR*, DWORD) { return 0; }
HMODULE LoadLibraryExW(LPCWSTR, HANDLE, DWORD) {
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}
BOOL FreeLibrary(HMODULE) { return FALSE; }
int LoadStringW(HMODULE, UINT, WCHAR*, int) { return 0; }
