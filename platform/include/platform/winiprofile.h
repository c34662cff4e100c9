// The WIN.INI profile calls. As Windows maps them, the sections "windows",
// "devices" and "PrinterPorts" live in the user's hive under
// Software\Microsoft\Windows NT\CurrentVersion\Windows, \Devices and
// \PrinterPorts (string values); any other section is the file WIN.INI in
// the root folder.
#pragma once
#include "platform/wintypes.h"

// As GetPrivateProfileStringW on WIN.INI: a null key lists the section's key
// names (each terminated, then one more terminator).
DWORD GetProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, WCHAR* out, DWORD size);
// A null value deletes the key; a null key the whole section.
BOOL WriteProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value);
