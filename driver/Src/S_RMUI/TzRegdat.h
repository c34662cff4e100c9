// Printer and driver information from the spooler, in tracked buffers.
#pragma once
#include "platform/wintypes.h"

void* tzRegdat_GetPrinterInfo(HANDLE printer, DWORD level);
void* tzRegdat_GetDriverInfo(HANDLE printer, DWORD level);
void tzRegdat_FreeBuffer(void* buffer);

// Large printer-data values kept in chunks of 768 bytes: index 0
// "FontSubTable", 1 "SysTTFontList", 2 "PrinterData".
constexpr DWORD TZ_CHUNK_BYTES = 768;
constexpr DWORD TZ_CHUNK_LIMIT = 100;
// With givenBuffer, *buffer is the caller's and *size on entry its capacity:
// a stored value larger than that is refused. Otherwise a new buffer.
int tzRegdat_ReadChunkedValue(HANDLE printer, DWORD* size, int index, void** buffer, int givenBuffer);
int tzRegdat_WriteChunkedValue(HANDLE printer, const void* data, DWORD size, int index);
