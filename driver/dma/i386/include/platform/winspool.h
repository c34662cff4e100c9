// The i386 build has no spooler (its records have the 64-bit layout): the
// settings access library opens no printer, so the one spooler call the
// settings library's allocator makes answers "no such printer".
#pragma once
#include "platform/winerror.h"
#include "platform/wintypes.h"

typedef BYTE* LPBYTE;
typedef DWORD* LPDWORD;

DWORD GetPrinterDataW(HANDLE printer, LPCWSTR name, LPDWORD type, LPBYTE data, DWORD size, LPDWORD needed);
