// The settings library's tracked allocator: zero-filled blocks with a
// process-wide live-block count for the leak report.
#pragma once
#include <cstddef>

#include "platform/wintypes.h"

void* psmem_memalloc(size_t bytes, const char* file, int line);
void psmem_memfree(void* block, const char* file, int line);
void* psmem_memrealloc(void* block, size_t oldSize, size_t newSize);
LONG psmem_GetLiveCount();
// Leak reporting follows bit 2 of the printer's "MODE" value; returns 1.
int psmem_InitLeakCheck(HANDLE printer);
// Writes the live count to the trace log when reporting is on; returns 1.
int psmem_ReportLeaks(int openDeviceRecords);

#define TZ_ALLOC(n) psmem_memalloc((n), __FILE__, __LINE__)
#define TZ_FREE(p) psmem_memfree((p), __FILE__, __LINE__)
