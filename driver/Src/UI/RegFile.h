// The temporary files that hold an application's non-device settings,
// recorded under the user's key with the process that made them, and
// removed by a later sheet once that process has ended.
#pragma once
#include "platform/winuser.h"

constexpr DWORD REGFILE_RECORD_BYTES = 544;
constexpr DWORD REGFILE_PATH_CHARS = 264;

// Records `path` for the calling process after clearing the records (and
// files) of processes that are gone. 1, or 0 when nothing could be recorded.
int RegFile_RegisterTempFile(HWND window, const WCHAR* path, int mode);
// Clears the records whose process is gone; their files are deleted when
// they are regular "TZF" files of the user's temporary folder.
void RegFile_CleanUp();
