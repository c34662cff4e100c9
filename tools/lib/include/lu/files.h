// Paths, files, media, free space and compressed-file copying. Paths are
// POSIX: a directory path starts with "/" ("//host/..." is the remote form);
// '\' and '/' are read, '/' is written. Path buffers hold TZLU_MAX_PATH
// characters.
#pragma once
#include <string>
#include <vector>

#include "lu/ludll.h"
#include "lu/stringlist.h"
#include "platform/wintime.h"

// The file name a Windows name stands for: "NAME.exe" is "NAME", "NAME.dll"
// is "NAME.so", "LuRes.dll" is "LuRes.res"; other names stay.
LU_API std::u16string TzLu_MapFileName(std::u16string_view name);

// Paths.
LU_API int TzLu_PathCat(const WCHAR* dir, const WCHAR* relative, WCHAR* out);
LU_API int TzLu_SplitFullPath(const WCHAR* path, WCHAR* dir, WCHAR* name);
LU_API WCHAR* TzLu_Strrchr(const WCHAR* text, WCHAR c);
// Cuts at the first ';', drops blanks around and one pair of enclosing
// double quotes; any length.
LU_API int TzLu_TrimString(WCHAR* text);
LU_API int TzLu_DeleteDouble(const WCHAR* in, WCHAR* out);
LU_API int TzLu_GetProgramDir(WCHAR* out);
// A new folder of its own in the user's temporary folder ("TzL" names).
LU_API int TzLu_GetTempDir(WCHAR* out);
// The compressed form of a path: its last character replaced by '_'.
LU_API const WCHAR* TzLu_GetCompressedName(const WCHAR* path);

// Tests.
LU_API int TzLu_IsExistFile(const WCHAR* path);
LU_API int TzLu_IsExistDir(const WCHAR* path);
LU_API int TzLu_IsValidDir(const WCHAR* path);
LU_API int TzLu_IsWritableFile(const WCHAR* path);
LU_API DWORD TzLu_GetPathAttributes(const WCHAR* path);
LU_API int TzLu_IsDriveReady(const WCHAR* path);

// Media and space (KiB; beyond 32 bits the answer is 0xFFFFFFFF).
LU_API TZLU_DRIVETYPE TzLu_CheckMedia(const WCHAR* path);
LU_API int TzLu_GetDiskFreeSpace(const WCHAR* path, DWORD* kib);
LU_API int TzLu_GetDiskTotalSpace(const WCHAR* path, DWORD* kib);
LU_API int TzLu_GetFileSize(const WCHAR* path, DWORD* kib, HMODULE module, WORD lang);
LU_API int TzLu_GetExpandFileSize(const WCHAR* path, DWORD* kib, HMODULE module, WORD lang);

// Folders and files.
LU_API int TzLu_MkDir(const WCHAR* path);
LU_API int TzLu_RmDir(const WCHAR* path);
LU_API int TzLu_RmFile(const WCHAR* path);
LU_API int TzLu_RmFileOnReboot(const WCHAR* path);
LU_API int TzLu_GetDirectoryFiles(const WCHAR* folder, CStringList** out);
LU_API int TzLu_GetDirectoryFileInfo(const WCHAR* folder, CStringList** names, std::vector<DWORD>** sizes,
                                     HMODULE module, WORD lang);
// Copies `source` (or, when it is missing, its compressed form, which then
// replaces the caller's text) to `destination`, expanding a compressed file.
// Silent: exit code 2 for a missing source, 6 for a failed copy; otherwise an
// error box. Nothing of a failed copy stays.
LU_API int TzLu_CopyFile(WCHAR* source, const WCHAR* destination, HMODULE module, WORD lang, BOOL silent);
LU_API int TzLu_UpdateTimeStamp(const WCHAR* path, const FILETIME* creation, const FILETIME* modification,
                                const FILETIME* access);

// File handles.
LU_API HANDLE TzLu_OpenFile(const WCHAR* path, BOOL create, BOOL append);
LU_API int TzLu_WriteFile(HANDLE file, const void* bytes, DWORD count);
// Reads `count` bytes from the start of the file: 1 only when all came.
LU_API int TzLu_ReadFile(HANDLE file, void* buffer, DWORD count);
LU_API int TzLu_CloseFile(HANDLE file);
// Files that could not be made, written or closed (a full disk) since the
// last reset: the engine goes on past such an item, a whole save must not.
LU_API int TzLu_GetWriteFailures();
LU_API void TzLu_ResetWriteFailures();

// INI reading.
LU_API DWORD TzLu_GetPrivateProfileString(const WCHAR* section, const WCHAR* key, const WCHAR* def, WCHAR* out,
                                          DWORD size, const WCHAR* file);
LU_API int TzLu_GetPrivateProfileSection(const WCHAR* section, WCHAR* buffer, DWORD size, const WCHAR* file,
                                         DWORD* count);
LU_API DWORD TzLu_GetPrivateProfileStringMultiKey(const WCHAR* section, const WCHAR* key, WCHAR* out, DWORD size,
                                                  const WCHAR* file);
