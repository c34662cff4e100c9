// The running system's version as one code, and the Windows 8 test.
#pragma once
#include "platform/winsysinfo.h"
#include "platform/wintypes.h"

// Fills the record whose size field says which form it is; FALSE on failure.
typedef BOOL (*VersionQuery)(OSVERSIONINFOW* info);

// 26 for 10.0 workstation, 27 for a 10.0 server, ...; 0 when unknown or
// when the version cannot be read, 255 for a version newer than known.
UINT GetOSVersion();
UINT GetOSVersionWith(VersionQuery query);
UINT ClassifyOSVersion(const OSVERSIONINFOEXW& version);
BOOL IsWindows8OrLater();
