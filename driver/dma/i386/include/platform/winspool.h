// The i386 build has no spooler (its records have the 64-bit layout): the
// settings access library opens no printer, so the one spooler call the
// settings library's allocator makes answers "no such printer".
#pragma once
#include "platform/winerror.h"
#include "platform/wintypes.h"

typedef BYTE* LPBYTE;
typedef DWORD* LPDWORD;

DWORD GetPrinterDataW(HANDLE printer, LPCWSTR name, LPDWORD type, LPBYTE data, DWORD size, LPDWORD needed);

// The driver record the data file reader asks of a printer; the i386 build
// never gets one (no printer is opened), the data file is named by its path.
typedef struct DRIVER_INFO_2W {
  DWORD cVersion;
  WCHAR* pName;
  WCHAR* pEnvironment;
  WCHAR* pDriverPath;
  WCHAR* pDataFile;
  WCHAR* pConfigFile;
} DRIVER_INFO_2W;
