// Printer and driver information from the spooler, in tracked buffers.
#pragma once
#include "platform/wintypes.h"

void* tzRegdat_GetPrinterInfo(HANDLE printer, DWORD level);
void* tzRegdat_GetDriverInfo(HANDLE printer, DWORD level);
void tzRegdat_FreeBuffer(void* buffer);
