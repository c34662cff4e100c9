// Kernel file calls with their Windows names, over POSIX. Paths are 8-bit
// (ANSI) strings; failures answer 0 and set the last error.
#pragma once
#include "platform/wintypes.h"

constexpr DWORD MAX_PATH = 260;
constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;

// Makes "<dir>/<prefix><4 hex digits>.TMP" and creates it empty, exclusively
// and readable by its owner only, so no other process can take or read it.
// `unique` 0 picks a free number; otherwise the name is made but no file is
// created. Answers the number used, 0 on failure (folder missing, name too
// long for MAX_PATH, no free number).
UINT GetTempFileNameA(LPCSTR dir, LPCSTR prefix, UINT unique, char* out);
BOOL DeleteFileA(LPCSTR path);
// Fails when `to` exists, as on Windows.
BOOL MoveFileA(LPCSTR from, LPCSTR to);
BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags);
