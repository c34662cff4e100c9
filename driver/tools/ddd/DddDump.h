// Prints an opened driver data file pair as JSON: header, tables 1-37 and
// every record of every kind, all through the reader.
#pragma once
#include <string>

#include "DFile.h"

// The JSON text; *rc is the first reader failure (0 when everything read).
// Without print everything is read and visited the same, and no text made.
std::string DddDump_ToJson(DFILEREADER* main, DFILEREADER* sub, WORD* rc, bool print = true);
// Opens, dumps and closes; *rc as above, or the open's failure.
std::string DddDump_File(const WCHAR* path, WORD* rc);
