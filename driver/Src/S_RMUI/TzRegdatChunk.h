// Printer-data values too large for one value, stored in chunks of 768 bytes
// beside a "<name>Size" value.
#pragma once
#include "platform/wintypes.h"

constexpr DWORD TZREGDAT_CHUNK_BYTES = 768;
constexpr DWORD TZREGDAT_MAX_CHUNKS = 99;
constexpr DWORD TZREGDAT_MAX_BYTES = TZREGDAT_CHUNK_BYTES * TZREGDAT_MAX_CHUNKS;  // 76032

// Index 0 "FontSubTable", 1 "SysTTFontList", 2 "PrinterData"; null for others.
const WCHAR* tzRegdat_ChunkedValueName(int index);

// Reads the value into a new tracked block, or, with givenBuffer set, into
// *buffer whose capacity in bytes the caller passes in *size (a stored value
// larger than that is refused). 1 with *size, or 0 with a new block freed.
int tzRegdat_ReadChunkedValue(HANDLE printer, DWORD* size, int index, BYTE** buffer, BOOL givenBuffer);
int tzRegdat_WriteChunkedValue(HANDLE printer, const void* data, DWORD size, int index);

// The same chunked form under any base name ("N_Dev" for the non-device block).
int tzRegdat_ReadChunks(HANDLE printer, const WCHAR* base, DWORD* size, BYTE** buffer, BOOL givenBuffer);
int tzRegdat_WriteChunks(HANDLE printer, const WCHAR* base, const void* data, DWORD size);
