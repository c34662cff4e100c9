// File helpers of the settings library that the job output needs before the
// settings library has them. Their own implementation replaces this pair.
#pragma once
#include "platform/wintypes.h"

// A new "TZP" temporary name in the per-user temporary folder; always 1.
int DrvIO_GetTempFileName(WCHAR* path);
// Read-write, unshared (so exclusively locked); mode bit 0 creates always,
// bit 1 asks for read access only.
HANDLE DrvIO_CreateFile(const WCHAR* path, int mode);
// A new raw job on the same printer as `printer`, named docName; null on failure.
HANDLE DrvIO_OpenRawJob(HANDLE printer, const WCHAR* docName);
// Ends the raw job's page and document and closes it; all three are always
// called. 1 when all three succeed.
int DrvIO_CloseRawJob(HANDLE job);
