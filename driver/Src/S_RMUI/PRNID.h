// The printer's 16-byte identity, stored as its printer-data value "PRNID".
#pragma once
#include "platform/wintypes.h"

// MD5 of the current time and the printer's name; each call has its own state.
int PRNID_Create(HANDLE printer, BYTE id[16]);
int PRNID_Read(HANDLE printer, BYTE id[16]);
// 1 when the printer already has an identity (nothing written) or it was written now.
int PRNID_Store(HANDLE printer, const BYTE id[16]);
// Upper-case hex digits, at most maxChars characters with the terminator.
int PRNID_ToHex(const BYTE id[16], WCHAR* out, DWORD maxChars);
