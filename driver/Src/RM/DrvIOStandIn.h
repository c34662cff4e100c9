// File helpers of the settings library that the job output needs before the
// settings library has them. Their own implementation replaces this pair.
#pragma once
#include "platform/wintypes.h"

// A new "TZP" temporary name in the per-user temporary folder; always 1.
int DrvIO_GetTempFileName(WCHAR* path);
// Read-write, unshared (so exclusively locked); mode bit 0 creates always,
// bit 1 asks for read access only.
HANDLE DrvIO_CreateFile(const WCHAR* path, int mode);
