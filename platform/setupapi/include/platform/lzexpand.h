// The LZ calls over the expansion of platform/expand.h. An LZ handle is a
// value of this library's own table (0x400 and up), not a file handle.
#pragma once
#include "platform/winfile.h"
#include "platform/wintypes.h"

constexpr INT LZERROR_BADINHANDLE = -1;
constexpr INT LZERROR_BADOUTHANDLE = -2;
constexpr INT LZERROR_READ = -3;
constexpr INT LZERROR_WRITE = -4;
constexpr INT LZERROR_GLOBALLOC = -5;
constexpr INT LZERROR_GLOBLOCK = -6;
constexpr INT LZERROR_BADVALUE = -7;
constexpr INT LZERROR_UNKNOWNALG = -8;

// OF_READ opens a file to expand; OF_CREATE names the file an LZCopy makes
// (created empty now, replaced whole by the copy). Other styles: BADVALUE.
INT LZOpenFileW(WCHAR* name, OFSTRUCT* info, WORD style);
// Expands the source into the destination; the bytes written or an LZERROR.
LONG LZCopy(INT source, INT destination);
void LZClose(INT file);
// The expanded name of `source` into `buffer` (MAX_PATH characters): 1 or LZERROR_BADVALUE.
INT GetExpandedNameW(WCHAR* source, WCHAR* buffer);
