// Brings device modes and printer-data records that an older driver wrote up
// to the current layout item by item. Outcomes: 1 current and copied, 2
// replaced by defaults, 0 upgraded, -1 even the defaults failed.
#pragma once
#include "CdddFInf.h"
#include "platform/wintypes.h"

// The incoming device mode is read within incomingBytes (and within its own
// dmSize + dmDriverExtra, at most 2932) from a zeroed copy; output: 2932 bytes.
int DMUplift_ConvertDevMode(HANDLE printer, const void* incoming, DWORD incomingBytes, void* output,
                            const WCHAR* printerName, CDDDFINFO* data);
// stored and output: 3652 bytes.
int DMUplift_ConvertPrinterData(const void* stored, void* output, CDDDFINFO* data);
// The zoom of the fixed zoom table for a paper and output size, or 0.
WORD DMUplift_FindFixedZoom(DWORD paper, DWORD output);
// One gray byte per 3-byte pixel; rows follow each other without padding.
void DMUplift_RgbToGray(const BYTE* source, BYTE* out, DWORD pixelsPerRow, DWORD rows);
