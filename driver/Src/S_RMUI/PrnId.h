// The printer's 16-byte identity, made once from the time and its name and
// kept as the printer-data value "PRNID".
#pragma once
#include "platform/wintypes.h"

int PRNID_Create(HANDLE printer, BYTE* id);
int PRNID_Read(HANDLE printer, BYTE* id);
int PRNID_Store(HANDLE printer, const BYTE* id);
// At most `maximum` characters (33 hold the 32 digits and the terminator).
int PRNID_ToHex(const BYTE* id, WCHAR* out, size_t maximum);
