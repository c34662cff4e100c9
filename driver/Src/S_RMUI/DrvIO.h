// The thin output layer under the job output: the printer stream of a job
// (the spooler's own or a separate raw job) and plain files.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

HANDLE DrvIO_UseJobHandle(HANDLE job, const WCHAR* documentName);
HANDLE DrvIO_OpenRawJob(HANDLE job, const WCHAR* documentName);
int DrvIO_WritePrinter(HANDLE printer, const void* buffer, DWORD n, DWORD* done);
int DrvIO_ReleaseJobHandle(HANDLE job);
int DrvIO_CloseRawJob(HANDLE rawJob);

// mode bit 0: create always (else open always); bit 1: read only.
HANDLE DrvIO_CreateFile(const WCHAR* name, DWORD mode);
int DrvIO_CloseFile(HANDLE file);
int DrvIO_DeleteFile(const WCHAR* name);
int DrvIO_ReadFile(HANDLE file, void* buffer, DWORD n, DWORD* done);
int DrvIO_WriteFile(HANDLE file, const void* buffer, DWORD n, DWORD* done);
int64_t DrvIO_SeekFromStart(HANDLE file, int64_t position);
int64_t DrvIO_SeekFromEnd(HANDLE file, int64_t distance);
// A new empty file of its own, "TZP????.TMP" in the first folder that takes
// it (temporary, Windows, system, current); its name in out (260 characters).
// 0 when no folder does: no fixed name is ever handed out.
int DrvIO_MakeTempFileName(WCHAR* out);
