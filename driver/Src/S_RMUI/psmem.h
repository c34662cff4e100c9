// The settings library's tracked allocator: zero-filled blocks with a
// process-wide live-block count for the leak report.
#pragma once
#include <cstddef>

#include "platform/wintypes.h"

void* psmem_memalloc(size_t bytes, const char* file, int line);
void psmem_memfree(void* block, const char* file, int line);
void* psmem_memrealloc(void* block, size_t oldSize, size_t newSize);
LONG psmem_GetLiveCount();

#define TZ_ALLOC(n) psmem_memalloc((n), __FILE__, __LINE__)
#define TZ_FREE(p) psmem_memfree((p), __FILE__, __LINE__)
