// The job output's back ends: the spooler's job or a separate raw job on
// the same printer, and work files. Transfers answer 1 or 0.
#pragma once
#include "platform/wintypes.h"

HANDLE DrvIO_UseJobHandle(HANDLE job, const WCHAR* documentName);
HANDLE DrvIO_OpenRawJob(HANDLE job, const WCHAR* documentName);
int DrvIO_WritePrinter(HANDLE printer, const void* buffer, DWORD n, DWORD* count);
int DrvIO_ReleaseJobHandle(HANDLE job);
int DrvIO_CloseRawJob(HANDLE raw);

// mode bit 0: create always (else open always); bit 1: read only.
HANDLE DrvIO_CreateFile(const WCHAR* name, int mode);
int DrvIO_CloseFile(HANDLE file);
int DrvIO_DeleteFile(const WCHAR* name);
int DrvIO_ReadFile(HANDLE file, void* buffer, DWORD n, DWORD* count);
int DrvIO_WriteFile(HANDLE file, const void* buffer, DWORD n, DWORD* count);
LONG DrvIO_SeekFromStart(HANDLE file, LONG position);
LONG DrvIO_SeekFromEnd(HANDLE file, LONG distance);
// name: 260 characters. 0 when no folder takes a new file.
int DrvIO_MakeTempFileName(WCHAR* name);
